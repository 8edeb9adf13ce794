#pragma once
// A condenser design set up the way the design window does it: catalogue and refrigerant library
// from the shipped data files (copied into a scratch folder), the default coil, its air records
// and its condensing refrigerant.

#include "files/TxUserPrompt.h"
#include "fluids/TxFluid.h"
#include "fluids/TxRefrig.h"
#include "geometry/TxCoilMakers.h"
#include "model/TxCondCoil.h"
#include "model/TxRefrigState.h"
#include "psychro/TxPsychro.h"
#include "units/TxUnitCategories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace velko::test {

inline std::string ScratchDataFolder() {
    namespace fs = std::filesystem;
    // One copy per test process (the test main gives each process its own HOME), so tests run
    // in parallel never read a file another process is rewriting.
    const char* home = std::getenv("HOME");
    const fs::path dir = fs::path(home ? home : VELKO_BINARY_DIR) / "model-data";
    fs::create_directories(dir);
    for (const char* name : {"CoilMakers.xml", "RefLib8.rdf"}) {
        const fs::path from = fs::path(VELKO_SOURCE_DIR) / "data" / "common" / name;
        if (fs::exists(from)) fs::copy_file(from, dir / name, fs::copy_options::overwrite_existing);
    }
    return dir.string() + "/";
}

// Built-in R22 data (no library file) unless a refrigerant library is asked for.
inline void ResetProcessObjects(bool shippedRefrigerants = false) {
    static TScriptedPrompt prompt;
    prompt.Clear();
    prompt.SetDefaultAnswer(TPromptResult::Ok);
    SetUserPrompt(&prompt);
    const std::string dir = ScratchDataFolder();
    CoilMakers().SetFileName(dir + "CoilMakers.xml");
    CoilMakers().Reset();
    CreateRefrigLib(shippedRefrigerants ? dir + "RefLib8.rdf" : dir + "no-such-library.rdf");
    ResetUnitRegistry();
    LastDewPoint().Reset();
}

inline constexpr const char* DefaultDesignModel = "686 1720 3r 8f 9c";

struct TDesign {
    TAirStateRec airOn{};
    TAirStateRec airOff{};
    std::unique_ptr<TCondensingRefrig> fluid;
    std::unique_ptr<TCondCoil> coil;

    // "686 1720 3r 8f 9c", 32/21 °C at 101.325 kPa, 2.5 m/s, R22 condensing at 49 °C.
    explicit TDesign(const std::string& model = DefaultDesignModel, double db = 32, double wb = 21,
                     double vf = 2.5, double tc = 49, const std::string& refrigerant = "R22") {
        SetState(airOn, 101.325, db, wb, pmTB);
        airOff = airOn;
        fluid = std::make_unique<TCondensingRefrig>("Condensing Refrig", tc, refrigerant);
        coil = std::make_unique<TCondCoil>("Typical", 4, model, 5.0);
        coil->Connect(airOn, airOff, *fluid);
        coil->SetFaceVelocity(vf);
        coil->CondState->SetCondensingTemp(tc);
    }
};

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProcessObjects(); }
};

} // namespace velko::test
