// F9 to repainted rows and report: the Solve action of the design window after an edit, the grid
// and the (visible) report window painted again, offscreen.

#include "GuiBenchSession.h"

#include "gui/app/TxVelkoApp.h"
#include "gui/app/TxVelkoWindow.h"
#include "gui/controls/TxEntryGridView.h"
#include "gui/report/TxReportWindow.h"

#include <QAction>
#include <QApplication>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

namespace {

velko::gui::TVelkoApp* g_app = nullptr;

void SolveAndRepaint(benchmark::State& state, int calcMode) {
    using namespace velko;
    gui::TVelkoWindow& w = g_app->Window();
    TVelkoForm& design = g_app->Design();
    design.SetRowValueAndApply(vrCalculate, calcMode);
    QAction* solve = w.Action(QStringLiteral("SolveAction"));
    w.ReportWindow()->show();
    bool odd = false;
    for (auto _ : state) {
        state.PauseTiming();
        // A real edit first, so every F9 computes and repaints something new.
        design.SetRowText(vrOnCoil, (odd = !odd) ? "35/24" : "34/23");
        state.ResumeTiming();
        solve->trigger();
        w.GridView()->viewport()->repaint();
        w.ReportWindow()->TextView()->viewport()->repaint();
    }
    if (design.StatusText(1) != "Solved...") state.SkipWithError("not solved");
}

void BM_F9HeatRejection(benchmark::State& state) {
    SolveAndRepaint(state, 0);
}
void BM_F9CoilSize(benchmark::State& state) {
    SolveAndRepaint(state, 1);
}
BENCHMARK(BM_F9HeatRejection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_F9CoilSize)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const std::string home = velko::benchgui::PrepareHome();
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    int status = 0;
    {
        velko::TStartupSequence start;
        start.UseSettings = false;
        velko::benchgui::RunStartup(start, home);
        velko::gui::TVelkoApp velko(start);
        g_app = &velko;
        velko.Window().show();
        QApplication::processEvents();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_app = nullptr;
        start.Exit();
    }
    velko::benchgui::RemoveHome(home);
    return status;
}
