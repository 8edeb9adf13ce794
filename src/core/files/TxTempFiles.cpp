#include "files/TxTempFiles.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace velko {

std::string TempPattern(const std::string& folder, const std::string& prefix) {
    return folder + "/" + prefix + std::to_string(::getpid()) + "-XXXXXX";
}

void RemoveStaleTemps(const std::string& folder, const std::string& prefix) {
    namespace fs = std::filesystem;
    // The names straight from the folder: a path object per entry cost a start-up of every
    // run milliseconds in a temporary folder of a few thousand entries.
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    struct CloseDir {
        DIR* d;
        ~CloseDir() { ::closedir(d); }
    } closeDir{d};
    while (const dirent* entry = ::readdir(d)) {
        const std::string_view name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // "<pid>-XXXXXX" after the prefix, the pid all digits.
        const size_t dash = name.find('-', prefix.size());
        if (dash == std::string::npos || dash == prefix.size() || name.size() != dash + 7) continue;
        bool digits = true;
        for (size_t i = prefix.size(); i < dash; ++i)
            digits = digits && name[i] >= '0' && name[i] <= '9';
        if (!digits || dash - prefix.size() > 9) continue;
        const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name + prefix.size()));
        if (pid <= 0 || pid == ::getpid()) continue;
        // Still running (or running as someone else): not ours to remove.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        const fs::path path = fs::path(folder) / name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || st.st_uid != ::getuid()) continue;
        std::error_code rm;
        fs::remove_all(path, rm);
    }
}

} // namespace velko
