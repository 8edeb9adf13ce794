#include "files/TxMergeINI.h"

#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "files/TxIniFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace velko {

namespace {

// A file-backed INI file whose "file" is a byte buffer: the merge stages every edit here with
// the library's own rules, and nothing reaches the disk until the merge commits the buffer.
class TStagedIniFile : public TwIniFile {
public:
    TStagedIniFile(std::string fileName, std::string bytes)
        : TwIniFile(std::move(fileName)), bytes_(std::move(bytes)) {}
    const std::string& Bytes() const { return bytes_; }

protected:
    bool LoadBytes(std::string& bytes) const override {
        bytes = bytes_;
        return true;
    }
    bool StoreBytes(std::string_view bytes) override {
        bytes_.assign(bytes);
        return true;
    }

private:
    std::string bytes_;
};

std::string FileNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A key of the list must name a file in the given folders, never a path of its own.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

std::string ResolveFolder(std::string folder, const std::string& base) {
    if (folder.empty()) return folder;
    if (folder.back() != '/') folder += '/';
    if (folder.front() != '/') folder = base + folder;
    // "prog/../user/" reads better in messages as "user/"; the folder stays the same one.
    std::string normal = std::filesystem::path(folder).lexically_normal().string();
    if (normal.empty() || normal.back() != '/') normal += '/';
    return normal;
}

// "[section]" followed by the section's key lines, one per line.
std::string SectionText(const std::string& section, const TStringList& lines) {
    std::string text = "[" + section + "]\n";
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Copies a file with its modification time, so that an unchanged installed copy delivered
// again is recognised by its time.
bool CopyWithTime(IMergeFileSystem& files, const std::string& from, const std::string& to) {
    std::string bytes;
    timespec time{};
    if (!files.ReadFile(from, bytes) || !files.ModifyTime(from, time)) return false;
    if (!files.WriteFile(to, bytes)) return false;
    (void)files.SetModifyTime(to, time); // a copy with a fresh time only costs one more merge
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TDiskMergeFileSystem

bool TDiskMergeFileSystem::FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool TDiskMergeFileSystem::ModifyTime(const std::string& path, timespec& time) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    time = st.st_mtim;
    return true;
}

bool TDiskMergeFileSystem::ReadFile(const std::string& path, std::string& bytes) {
    return ReadFileBytes(path, bytes);
}

bool TDiskMergeFileSystem::WriteFile(const std::string& path, const std::string& bytes) {
    struct stat st {};
    // The replace would get through a read-only file in a writable folder; the file's own
    // permission is the user's word that it must not change.
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return WriteFileAtomic(path, bytes);
}

bool TDiskMergeFileSystem::SetModifyTime(const std::string& path, const timespec& time) {
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = time;
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool TDiskMergeFileSystem::RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// ---------------------------------------------------------------------------------------------
// The list

std::vector<TDataFileEntry> ReadDataFileList(const std::string& iniPath) {
    std::vector<TDataFileEntry> entries;
    TIniFile ini(iniPath);
    const std::string base = FolderOf(iniPath);
    TStringList keys;
    ini.ReadSection(kDataFilesSection, keys);
    for (const std::string& key : keys) {
        if (!IsPlainFileName(key)) continue;
        // Each part is trimmed; an entry without the installed folder has nothing to merge.
        std::vector<std::string> parts;
        std::string value = ini.ReadString(kDataFilesSection, key, "");
        std::size_t start = 0;
        for (;;) {
            std::size_t comma = value.find(',', start);
            parts.push_back(Trim(value.substr(start, comma == std::string::npos
                                                         ? std::string::npos
                                                         : comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) continue;
        TDataFileEntry entry;
        entry.Target = ResolveFolder(parts[0], base) + key;
        entry.Source = ResolveFolder(parts[1], base) + key;
        if (parts.size() > 2) entry.Extra = parts[2];
        if (entry.Target == entry.Source) continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string BackupPath(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        return path + ".bak";
    return path.substr(0, dot) + ".bak";
}

// ---------------------------------------------------------------------------------------------
// TMergeINI

TMergeINI::TMergeINI(IInstallDataConfirm& confirm, IMergeFileSystem& files)
    : confirm_(confirm), files_(files) {}

std::vector<TMergeEntryReport> TMergeINI::Run(const std::vector<TDataFileEntry>& entries) {
    std::vector<TMergeEntryReport> reports(entries.size());
    std::vector<bool> backedUp(entries.size(), true);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        reports[i].Entry = entries[i];
        const std::string& target = entries[i].Target;
        if (!files_.FileExists(target)) continue;
        std::string bak = BackupPath(target);
        // Without its back-up a user's file is not touched this time.
        if (bak != target && !CopyWithTime(files_, target, bak)) {
            backedUp[i] = false;
            reports[i].Outcome = TMergeOutcome::moFailed;
            reports[i].Error = Format("Unable to write to %s", bak);
        }
    }
    std::vector<TMergeEntryReport> visited;
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (backedUp[i]) {
            try {
                VisitEntry(entries[i], reports[i]);
            } catch (const EVelkoError& e) {
                // Nothing of the entry was written, so nothing of it was added or replaced.
                TMergeEntryReport failed;
                failed.Entry = entries[i];
                failed.Outcome = TMergeOutcome::moFailed;
                failed.Error = e.what();
                reports[i] = failed;
            }
        }
        visited.push_back(reports[i]);
    }
    return visited;
}

void TMergeINI::VisitEntry(const TDataFileEntry& entry, TMergeEntryReport& report) {
    const bool hasTarget = files_.FileExists(entry.Target);
    const bool hasSource = files_.FileExists(entry.Source);
    if (hasTarget && hasSource) {
        timespec t{}, s{};
        if (files_.ModifyTime(entry.Target, t) && files_.ModifyTime(entry.Source, s) &&
            SameTime(t, s)) {
            if (!files_.RemoveFile(entry.Source))
                throw EFileError(Format("Unable to delete %s", entry.Source));
            report.Outcome = TMergeOutcome::moSameTime;
            return;
        }
        MergePair(entry.Target, entry.Source, report);
    } else if (hasTarget) {
        report.Outcome = TMergeOutcome::moTargetOnly;
    } else if (hasSource) {
        if (!CopyWithTime(files_, entry.Source, entry.Target))
            throw EFileError(Format("Unable to write to %s", entry.Target));
        if (!files_.RemoveFile(entry.Source))
            throw EFileError(Format("Unable to delete %s", entry.Source));
        report.Outcome = TMergeOutcome::moMoved;
    } else {
        report.Outcome = TMergeOutcome::moNothing;
    }
}

void TMergeINI::MergePair(const std::string& target, const std::string& source,
                          TMergeEntryReport& report) {
    std::string targetBytes, sourceBytes;
    // An unreadable user file must not be taken for an empty one: writing the merge over it
    // would lose it.
    if (!files_.ReadFile(target, targetBytes))
        throw EFileError(Format("Error reading file %s", target));
    if (!files_.ReadFile(source, sourceBytes)) sourceBytes.clear();
    TStagedIniFile dst(target, targetBytes);
    TStagedIniFile src(source, std::move(sourceBytes));

    TStringList dstSections, srcSections;
    dst.ReadSections(dstSections);
    src.ReadSections(srcSections);

    bool acceptAll = false;
    bool decideLater = false;
    bool asked = false;
    for (const std::string& section : srcSections) {
        TStringList srcValues;
        src.ReadSectionValues(section, srcValues);
        if (dstSections.IndexOf(section) < 0) {
            dst.WriteSectionValues(section, srcValues);
            dstSections.Add(section);
            ++report.SectionsAdded;
            continue;
        }
        bool differs = false;
        TStringList srcKeys;
        src.ReadSection(section, srcKeys);
        for (const std::string& key : srcKeys) {
            if (!dst.ValueExists(section, key) ||
                !SameText(dst.ReadString(section, key, ""), src.ReadString(section, key, ""))) {
                differs = true;
                break;
            }
        }
        if (!differs) continue;

        TInstallDataResult answer = TInstallDataResult::idUseInstall;
        if (!acceptAll) {
            TStringList dstValues;
            dst.ReadSectionValues(section, dstValues);
            TInstallNotice notice;
            notice.Caption = std::string(installnotice::kCaptionPrefix) + FileNameOf(source);
            notice.Section = section;
            notice.UserText = SectionText(section, dstValues);
            notice.InstallText = SectionText(section, srcValues);
            asked = true;
            answer = confirm_.Confirm(notice);
        }
        if (answer == TInstallDataResult::idDecideLater) {
            decideLater = true;
            break;
        }
        if (answer == TInstallDataResult::idKeep) {
            ++report.SectionsKept;
            continue;
        }
        if (answer == TInstallDataResult::idAcceptAll) acceptAll = true;
        dst.EraseSection(section);
        dst.WriteSectionValues(section, srcValues);
        ++report.SectionsReplaced;
    }
    if (asked) confirm_.FileDone();

    if (dst.Bytes() != targetBytes && !files_.WriteFile(target, dst.Bytes()))
        throw EFileError(Format("Unable to write to %s", target));
    if (decideLater) {
        report.Outcome = TMergeOutcome::moDecideLater;
        return;
    }
    if (!files_.RemoveFile(source)) throw EFileError(Format("Unable to delete %s", source));
    report.Outcome = TMergeOutcome::moMerged;
}

std::vector<TMergeEntryReport> RunDataFileMerge(IInstallDataConfirm& confirm,
                                                const std::string& iniPath) {
    std::vector<TDataFileEntry> entries = ReadDataFileList(iniPath);
    if (entries.empty()) return {};
    TDiskMergeFileSystem files;
    return TMergeINI(confirm, files).Run(entries);
}

std::vector<TMergeEntryReport> RunDataFileMerge(IInstallDataConfirm& confirm) {
    return RunDataFileMerge(confirm, ExeIniPath());
}

} // namespace velko
