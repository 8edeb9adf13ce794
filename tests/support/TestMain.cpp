// The main of every core test program. Before any test runs, the per-user folders (settings,
// data, home) are pointed at a fresh temporary folder, so a test can never read or change the
// settings of the person running it, whether it runs under CTest or by hand.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "velko-test-XXXXXX").string();
    if (char* dir = mkdtemp(pattern.data())) {
        std::string home = dir;
        fs::create_directories(home + "/config");
        fs::create_directories(home + "/data");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_DESKTOP_DIR");
    }
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(std::getenv("HOME"), ec);
    return status;
}
