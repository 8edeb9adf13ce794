#pragma once
// The start-up merge of data files that a new installation delivers next to the user's own,
// possibly edited, copies. Sections only the installed copy has are added; sections that differ
// are put to the user (IInstallDataConfirm), who keeps their data or takes the installed data.
//
// The list of files is the section "Data files" of the program's own ".ini" file: each key is a
// file name, its value "user folder, installed folder, description". A folder that is not
// absolute is taken relative to the folder of that ".ini" file, so an installation can be moved
// as a whole.
//
// The user's file is never left half-merged: every change of one file is made on a copy of its
// bytes in memory and written in one atomic replace at the end. When that write fails the user's
// file stays as it was and the installed copy stays for the next start.

#include "files/TxInstallDataConfirm.h"

#include <ctime>
#include <string>
#include <vector>

namespace velko {

inline constexpr const char* kDataFilesSection = "Data files";

// One entry of the merge list.
struct TDataFileEntry {
    std::string Target; // the user's copy
    std::string Source; // the installed copy
    std::string Extra;  // the third field: read, not used
};

// The file operations the merge makes. The real one works on the file system; tests replace it
// with one that fails on purpose.
class IMergeFileSystem {
public:
    virtual ~IMergeFileSystem() = default;
    // A regular file (symbolic links followed).
    virtual bool FileExists(const std::string& path) = 0;
    // Last modification time; false when it cannot be told.
    virtual bool ModifyTime(const std::string& path, timespec& time) = 0;
    virtual bool ReadFile(const std::string& path, std::string& bytes) = 0;
    // Replaces the file as a whole (a failed write leaves the old file as it was).
    virtual bool WriteFile(const std::string& path, const std::string& bytes) = 0;
    // Gives the file a modification time (copies keep the time of their original).
    virtual bool SetModifyTime(const std::string& path, const timespec& time) = 0;
    virtual bool RemoveFile(const std::string& path) = 0;
};

// The file system itself. A target whose permissions forbid writing is refused even where the
// folder would let a replace through.
class TDiskMergeFileSystem : public IMergeFileSystem {
public:
    bool FileExists(const std::string& path) override;
    bool ModifyTime(const std::string& path, timespec& time) override;
    bool ReadFile(const std::string& path, std::string& bytes) override;
    bool WriteFile(const std::string& path, const std::string& bytes) override;
    bool SetModifyTime(const std::string& path, const timespec& time) override;
    bool RemoveFile(const std::string& path) override;
};

// What became of one entry.
enum class TMergeOutcome {
    moNothing,          // neither file exists
    moTargetOnly,       // the user's file is left alone
    moSameTime,         // equal times: the installed copy was deleted
    moMoved,            // no user file: the installed copy was moved into place
    moMerged,           // merged; the installed copy was deleted
    moDecideLater,      // merged up to the user's "Decide later"; the installed copy stays
    moFailed            // an error; the user's file is as it was, the installed copy stays
};

struct TMergeEntryReport {
    TDataFileEntry Entry;
    TMergeOutcome Outcome = TMergeOutcome::moNothing;
    int SectionsAdded = 0;
    int SectionsReplaced = 0;
    int SectionsKept = 0;
    std::string Error; // the message of a failure ("Unable to write to %s", ...)
};

// The merge list of a program ".ini" file (empty when the file or the section is missing).
// Entries whose key is not a plain file name or that lack the installed folder are left out.
std::vector<TDataFileEntry> ReadDataFileList(const std::string& iniPath);

// The back-up name: the extension replaced by ".bak" (added when there is none).
std::string BackupPath(const std::string& path);

class TMergeINI {
public:
    TMergeINI(IInstallDataConfirm& confirm, IMergeFileSystem& files);

    // The start-up run: backs up every existing user file, then visits the entries from the last
    // to the first. A failure of one entry is reported and the others still run.
    std::vector<TMergeEntryReport> Run(const std::vector<TDataFileEntry>& entries);

    // Merges one pair of existing files. Throws EFileError when the user's file cannot be read
    // or written ("Unable to write to %s"); the file is then unchanged.
    void MergePair(const std::string& target, const std::string& source,
                   TMergeEntryReport& report);

private:
    void VisitEntry(const TDataFileEntry& entry, TMergeEntryReport& report);
    IInstallDataConfirm& confirm_;
    IMergeFileSystem& files_;
};

// The start-up step: reads the list from iniPath (the program's own ".ini" by default), merges
// on the disk, and answers a report per entry in visiting order.
std::vector<TMergeEntryReport> RunDataFileMerge(IInstallDataConfirm& confirm,
                                                const std::string& iniPath);
std::vector<TMergeEntryReport> RunDataFileMerge(IInstallDataConfirm& confirm);

} // namespace velko
