// The condenser model's hot paths on the default design ("686 1720 3r 8f 9c", 32/21 °C,
// 2.5 m/s, R22 condensing at 49 °C): one rating, a face-area sizing with its closing rating, the
// step-by-step profile and the report. Prints the design's results once before the timings.

#include "files/TxUserPrompt.h"
#include "fluids/TxFluid.h"
#include "fluids/TxRefrig.h"
#include "geometry/TxCoilMakers.h"
#include "model/TxCondCoil.h"
#include "model/TxRefrigState.h"
#include "psychro/TxPsychro.h"
#include "report/TxReport.h"
#include "units/TxUnitCategories.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace velko {
namespace {

void PrepareProcess() {
    namespace fs = std::filesystem;
    static TScriptedPrompt prompt;
    prompt.SetDefaultAnswer(TPromptResult::Ok);
    SetUserPrompt(&prompt);
    const fs::path dir = fs::path(VELKO_BINARY_DIR) / "bench" / "model-data";
    fs::create_directories(dir);
    const fs::path makers = fs::path(VELKO_SOURCE_DIR) / "data" / "common" / "CoilMakers.xml";
    if (fs::exists(makers))
        fs::copy_file(makers, dir / "CoilMakers.xml", fs::copy_options::overwrite_existing);
    CoilMakers().SetFileName((dir / "CoilMakers.xml").string());
    CreateRefrigLib((dir / "none.rdf").string()); // the built-in R22 data
}

struct TDefaultDesign {
    TAirStateRec on{}, off{};
    std::unique_ptr<TCondensingRefrig> fluid;
    std::unique_ptr<TCondCoil> coil;
    TDefaultDesign() {
        SetState(on, 101.325, 32, 21, pmTB);
        off = on;
        fluid = std::make_unique<TCondensingRefrig>("Condensing Refrig", 49, "R22");
        coil = std::make_unique<TCondCoil>("Typical", 4, "686 1720 3r 8f 9c", 5.0);
        coil->Connect(on, off, *fluid);
        coil->SetFaceVelocity(2.5);
        coil->CondState->SetCondensingTemp(49);
    }
};

// A rating from the starting values of a new design (duty 1 kW, flux 10 kW/m²).
void BM_SolveCold(benchmark::State& state) {
    TDefaultDesign d;
    for (auto _ : state) {
        d.coil->Qt = 0;
        d.fluid->Flux = 10;
        benchmark::DoNotOptimize(d.coil->Solve());
    }
    state.counters["passes"] = d.coil->Passes;
}
BENCHMARK(BM_SolveCold);

// A repeated rating: duty and flux of the previous solve seed the iteration.
void BM_SolveWarm(benchmark::State& state) {
    TDefaultDesign d;
    for (auto _ : state)
        benchmark::DoNotOptimize(d.coil->Solve());
    state.counters["passes"] = d.coil->Passes;
}
BENCHMARK(BM_SolveWarm);

void BM_SizeForFaceArea20kW(benchmark::State& state) {
    const TDefaultDesign start;
    for (auto _ : state) {
        state.PauseTiming();
        TDefaultDesign d;
        state.ResumeTiming();
        benchmark::DoNotOptimize(d.coil->SizeForFaceArea(0, 20));
        benchmark::DoNotOptimize(d.coil->Solve());
    }
}
BENCHMARK(BM_SizeForFaceArea20kW);

void BM_StepByStep(benchmark::State& state) {
    TDefaultDesign d;
    d.coil->Solve();
    double duty = 0;
    for (auto _ : state) {
        d.coil->StepByStep(duty);
        benchmark::DoNotOptimize(duty);
    }
    state.counters["passes"] = d.coil->StepPasses;
}
BENCHMARK(BM_StepByStep);

void BM_Report(benchmark::State& state) {
    TDefaultDesign d;
    d.coil->Solve();
    for (auto _ : state) {
        TRichReport report;
        d.coil->WriteReport(report);
        benchmark::DoNotOptimize(report.Lines().size());
    }
}
BENCHMARK(BM_Report);

// The liquid connection size over 64 flows from a trickle to more than the largest line
// carries, in a shuffled order, at eight condensing temperatures in turn (whose fluid terms the
// coil keeps after their first pass).
void BM_ConnectionSize(benchmark::State& state) {
    TDefaultDesign d;
    d.coil->Solve();
    double flows[64];
    for (int i = 0; i < 64; ++i)
        flows[i] = 0.002 * std::pow(1.12, (i * 37) % 64);
    int i = 0, t = 0;
    for (auto _ : state) {
        if (i == 0) {
            d.coil->CondState->SetCondensingTemp(36 + 2.5 * t);
            t = (t + 3) % 8;
        }
        d.fluid->m = flows[i];
        benchmark::DoNotOptimize(d.coil->ConnectionSize());
        i = (i + 1) & 63;
    }
}
BENCHMARK(BM_ConnectionSize);

void PrintDefaultDesign() {
    TDefaultDesign d;
    d.coil->Solve();
    const TCondCoilResults r = d.coil->Results();
    double duty = 0;
    d.coil->StepByStep(duty);
    std::printf("Default design %s: Status %d after %d passes\n", d.coil->GetModel().c_str(),
                r.Status, r.Passes);
    std::printf("  Qt %.3f kW, off-coil %.2f/%.2f C, air dP %.1f Pa, refrigerant dP %.3f kPa, "
                "liquid connection %d mm, m %.4f kg/s, step-by-step duty %.3f kW\n",
                r.Qt, r.DbOut, r.WbOut, r.AirPressureDrop, r.FluidPressureDrop, r.ConnectionSize,
                r.MassFlow, duty);
    TDefaultDesign s;
    const int status = s.coil->SizeForFaceArea(0, 20);
    s.coil->Solve();
    std::printf("  sized for 20 kW: Status %d, %s, Qt %.4f kW\n", status,
                s.coil->GetModel().c_str(), s.coil->Qt);
}

} // namespace
} // namespace velko

int main(int argc, char** argv) {
    velko::PrepareProcess();
    velko::PrintDefaultDesign();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
