// The design's document paths on the default design, solved: writing the ".ruz" document,
// reading it back into the design, building a design on first-run defaults and one Solve command
// with its rows and report.

#include "app/TxVelkoCoilDlg.h"
#include "files/TxFolders.h"
#include "files/TxUserPrompt.h"
#include "fluids/TxRefrig.h"
#include "geometry/TxCoilMakers.h"
#include "units/TxSetUnitsForm.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace velko {
namespace {

std::string PrepareProcess() {
    namespace fs = std::filesystem;
    static TScriptedPrompt prompt;
    prompt.SetDefaultAnswer(TPromptResult::Ok);
    SetUserPrompt(&prompt);
    const fs::path dir = fs::path(VELKO_BINARY_DIR) / "bench" / "app-data";
    fs::create_directories(dir);
    for (const char* name : {"CoilMakers.xml", "RefLib8.rdf"}) {
        const fs::path from = fs::path(VELKO_SOURCE_DIR) / "data" / "common" / name;
        if (fs::exists(from)) fs::copy_file(from, dir / name, fs::copy_options::overwrite_existing);
    }
    const std::string d = dir.string() + "/";
    TFolderValues f;
    f.ProgramFolder = f.DocumentsFolder = f.MyDocumentsFolder = d;
    f.ProgramBaseName = "velko";
    f.MakerFolder = f.CommonFolder = d;
    SetFolders(f);
    CoilMakers().SetFileName(d + "CoilMakers.xml");
    CreateRefrigLib(d + "RefLib8.rdf");
    CreateSetUnitsForm();
    return d;
}

const std::string& Dir() {
    static const std::string dir = PrepareProcess();
    return dir;
}

TDesignOptions Hermetic() {
    TDesignOptions o;
    o.ProgramBaseName = "velko";
    o.UseSettings = false;
    return o;
}

void BM_DocumentSave(benchmark::State& state) {
    const std::string name = Dir() + "save.ruz";
    TVelkoForm design(Hermetic());
    design.Solve();
    for (auto _ : state)
        if (!design.SaveToFile(name)) state.SkipWithError("save failed");
}
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMicrosecond);

void BM_DocumentLoad(benchmark::State& state) {
    const std::string name = Dir() + "load.ruz";
    TVelkoForm design(Hermetic());
    design.Solve();
    design.SaveToFile(name);
    for (auto _ : state)
        if (!design.LoadFile(name)) state.SkipWithError("load failed");
}
BENCHMARK(BM_DocumentLoad)->Unit(benchmark::kMicrosecond);

void BM_DesignCreate(benchmark::State& state) {
    (void)Dir();
    for (auto _ : state) {
        TVelkoForm design(Hermetic());
        benchmark::DoNotOptimize(design.FPressure);
    }
}
BENCHMARK(BM_DesignCreate)->Unit(benchmark::kMicrosecond);

void BM_DesignSolve(benchmark::State& state) {
    (void)Dir();
    TVelkoForm design(Hermetic());
    for (auto _ : state) {
        design.SetSolved(false);
        design.Solve();
        if (!design.Solved()) state.SkipWithError("solve failed");
    }
}
BENCHMARK(BM_DesignSolve)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velko

BENCHMARK_MAIN();
