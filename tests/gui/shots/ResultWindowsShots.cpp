// The windows that read and tune a solved design: the report in a chosen font, the viewer with
// the diagnostics and the manufacturing report, the step-by-step chart with its read-out, and the
// coil calibrator after a few steps.

#include "shots/ShotRegistry.h"

#include "gui/app/TxCalibrateWindow.h"
#include "gui/app/TxChartPanelView.h"
#include "gui/app/TxDataChartWindow.h"
#include "gui/report/TxReportWindow.h"
#include "gui/report/TxViewerWindow.h"

#include "app/TxVelkoCoilDlg.h"

#include <QApplication>
#include <QMouseEvent>

using namespace velko;
using namespace velko::gui;
using namespace velko::guitest;

VELKO_SCREENSHOT(ReportForm_chosen_font) {
    TRIGGER_ACTION(&ctx.Window(), "SolveAction");
    TRIGGER_ACTION(&ctx.Window(), "ViewAction");
    TReportWindow* r = ctx.Window().ReportWindow();
    // What the font dialog does on OK: the report's font, then the refresh.
    ctx.Session().Design().Report().FontName = "DejaVu Serif";
    ctx.Session().Design().Report().FontSize = 11;
    r->OnRefresh();
    r->resize(480, 620);
    ctx.Capture(r);
}

VELKO_SCREENSHOT(ViewForm_diagnostics) {
    WhenModal([&ctx](QWidget* d) {
        d->resize(520, 600);
        ctx.Capture(d);
        d->close();
    });
    ctx.Session().Design().Diagnostics1Click();
}

VELKO_SCREENSHOT(ViewForm_manufacturing) {
    WhenModal([&ctx](QWidget* d) {
        d->resize(520, 600);
        ctx.Capture(d);
        d->close();
    });
    ctx.Session().Design().ViewCoilDetailsClick();
}

VELKO_SCREENSHOT(DataChart_step_by_step) {
    WhenModal([&ctx](QWidget* d) {
        auto* w = qobject_cast<TDataChartWindow*>(d);
        if (w) {
            w->resize(620, 420);
            QApplication::processEvents();
            TChartPanelView* view = w->PanelView();
            const TChartRect plot = ctx.Session().Design().Chart().Panel.PlotRect();
            const QPoint at(plot.Left + plot.Width() / 3, plot.Top + plot.Height() / 2);
            QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
            ctx.Capture(w);
        }
        d->close();
    });
    TRIGGER_ACTION(&ctx.Window(), "Stepbystepsimulation1");
}

VELKO_SCREENSHOT(CalibrateForm_stepped) {
    WhenModal([&ctx](QWidget* d) {
        if (auto* w = qobject_cast<TCalibrateWindow*>(d)) {
            for (int i = 0; i < 3; ++i)
                w->UpDownClick(TCalibrateForm::cfDuty, true);
            w->UpDownClick(TCalibrateForm::cfAirDP, false);
            ctx.Capture(w);
        }
        d->close();
    });
    TRIGGER_ACTION(&ctx.Window(), "CalibrateCoil1");
}
