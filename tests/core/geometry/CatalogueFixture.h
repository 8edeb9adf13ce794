#pragma once
// A private catalogue file per test, so the repair and the loaded maker never leak between tests
// and the shipped data file is never written.

#include "files/TxUserPrompt.h"
#include "geometry/TxCoilMakers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace velko {

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised names hold a "/" ("Scores/0"): one folder, not a folder in a folder
        // that removing the inner one would leave behind.
        std::string name = info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = std::filesystem::temp_directory_path() /
               ("velko-geometry-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        file_ = (dir_ / "CoilMakers.xml").string();
        CoilMakers().SetFileName(file_);
        SetUserPrompt(&prompt_);
    }
    void TearDown() override {
        SetUserPrompt(nullptr);
        CoilMakers().SetFileName({});
        std::filesystem::remove_all(dir_);
    }

    void WriteCatalogue(const std::string& xml) {
        std::ofstream(file_, std::ios::binary) << xml;
        CoilMakers().Reset();
    }
    // The catalogue the program ships.
    void UseShippedCatalogue() {
        std::filesystem::copy_file(std::string(VELKO_SOURCE_DIR) + "/data/common/CoilMakers.xml",
                                   file_, std::filesystem::copy_options::overwrite_existing);
        CoilMakers().Reset();
    }
    std::string ReadCatalogue() const {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::filesystem::path dir_;
    std::string file_;
    TScriptedPrompt prompt_;
};

} // namespace velko
