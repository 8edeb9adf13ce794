#pragma once
// Test helpers: a library file written from text into a folder of the test's own, installed as the
// process-wide library, and removed again afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fluids/TxRefrig.h"

namespace velko::test {

inline std::string WriteLibraryFile(const std::string& name, const std::string& text) {
    // The test main gives every test process a HOME of its own: parallel test processes (and
    // other users' runs) never share these files.
    const char* home = std::getenv("HOME");
    const auto dir =
        std::filesystem::path(home ? home : std::filesystem::temp_directory_path().c_str()) /
        "velko-fluids-tests";
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

inline std::string ShippedLibraryFile() {
    return std::string(VELKO_SOURCE_DIR) + "/data/common/RefLib8.rdf";
}

// Every test starts on a fresh process-wide library and leaves none behind.
class LibraryTest : public ::testing::Test {
protected:
    void TearDown() override { ResetRefrigLib(); }
    TRefrigLib& UseFile(const std::string& name, const std::string& text) {
        return CreateRefrigLib(WriteLibraryFile(name, text));
    }
    TRefrigLib& UseNoFile() { return CreateRefrigLib("/nonexistent/velko/RefLib8.rdf"); }
};

} // namespace velko::test
