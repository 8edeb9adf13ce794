// The main of every core test program. Before any test runs, the per-user folders (settings,
// data, home) are pointed at a fresh temporary folder (its name without "-", which some
// document rules refuse), so a test can never read or change the
// settings of the person running it, whether it runs under CTest or by hand.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "velkotestXXXXXX").string();
    if (char* dir = mkdtemp(pattern.data())) {
        std::string home = dir;
        fs::create_directories(home + "/config");
        fs::create_directories(home + "/data");
        // The temporary folder of this process and of every program it starts: whatever a test
        // leaves there is found below, and nothing reaches the machine's own.
        fs::create_directories(home + "/tmp");
        setenv("TMPDIR", (home + "/tmp").c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_DESKTOP_DIR");
    }
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    std::error_code ec;
    // A test run leaves the temporary folder as it found it.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && fs::is_directory(tmp, ec)) {
        for (const auto& left : fs::directory_iterator(tmp, ec)) {
            std::fprintf(stderr, "left in the temporary folder: %s\n", left.path().c_str());
            status = 1;
        }
    }
    fs::remove_all(std::getenv("HOME"), ec);
    return status;
}
