#pragma once
// A design set up as the program does at start, inside a scratch folder: the shipped catalogue
// and refrigerant library, fresh unit categories and preferences, folder values below the build
// tree, a scripted prompt and a fixed clock for the file properties.

#include "app/TxPropertiesDlg.h"
#include "app/TxVelkoCoilDlg.h"
#include "files/TxFolders.h"
#include "files/TxSettings.h"
#include "files/TxUserPrompt.h"
#include "fluids/TxRefrig.h"
#include "geometry/TxCoilMakers.h"
#include "model/TxHeatX.h"
#include "units/TxSetUnitsForm.h"
#include "units/TxUnitCategories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velko::test {

inline std::string ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class DesignTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Inside the process's private home (the test main gives each one its own), never in
        // the build tree another run of the same test may be using.
        const char* home = std::getenv("HOME");
        root_ = (fs::path(home ? home : VELKO_BINARY_DIR) / "scratch" /
                 (std::string(info->test_suite_name()) + "." + info->name()))
                    .string();
        fs::remove_all(root_);
        for (const char* sub : {"prog", "docs", "maker/Common Files", "maker/Humigraph"})
            fs::create_directories(fs::path(root_) / sub);
        for (const char* name : {"CoilMakers.xml", "RefLib8.rdf"})
            fs::copy_file(fs::path(VELKO_SOURCE_DIR) / "data" / "common" / name,
                          fs::path(root_) / "maker/Common Files" / name);
        TFolderValues f;
        f.ProgramFolder = root_ + "/prog/";
        f.ProgramBaseName = "velko";
        f.MyDocumentsFolder = root_ + "/docs/";
        f.DocumentsFolder = root_ + "/docs/";
        f.MakerFolder = root_ + "/maker/";
        f.CommonFolder = root_ + "/maker/Common Files/";
        SetFolders(f);

        prompt_.Clear();
        prompt_.SetDefaultAnswer(TPromptResult::Ok);
        previousPrompt_ = SetUserPrompt(&prompt_);
        CoilMakers().SetFileName(f.CommonFolder + "CoilMakers.xml");
        CoilMakers().Reset();
        CreateRefrigLib(f.CommonFolder + "RefLib8.rdf");
        ResetUnitRegistry();
        ResetSetUnitsForm();
        CreateSetUnitsForm();
        LastDewPoint().Reset();
        ResetSettings();
        // Every test starts on a first run: no stored values of an earlier test in this process
        // (the maker's user and web values, the unit choices shared by every program of the
        // maker, a program's own settings). The store lives in the process's private home.
        std::filesystem::remove_all(
            std::filesystem::path(Settings().FileForKey("Software")).parent_path());
        ResetCoilDesignSettings();
        ResetFileProperties();
        savedToday_ = TPropertiesForm::Today;
        TPropertiesForm::Today = [] { return TCivilDate{2026, 12, 24}; };
    }

    void TearDown() override {
        TPropertiesForm::Today = savedToday_;
        SetUserPrompt(previousPrompt_);
        ResetSetUnitsForm();
        ResetFolders();
    }

    std::string Path(const std::string& name) const { return root_ + "/" + name; }

    // A design on first-run defaults that never touches the settings store.
    TDesignOptions Hermetic() const {
        TDesignOptions o;
        o.ProgramBaseName = "velko";
        o.UseSettings = false;
        return o;
    }

    std::string root_;
    TScriptedPrompt prompt_;
    IUserPrompt* previousPrompt_ = nullptr;
    std::function<TCivilDate()> savedToday_;
};

} // namespace velko::test
