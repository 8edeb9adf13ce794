#pragma once
// The question the data-file merge asks when an installed section differs from the user's: keep
// the user's data, take the installed data, take it for every later section of the file too, or
// stop and decide at the next start. The desktop program answers with the "Install notice"
// window; tests and the command-line tool answer from a script.

#include <deque>
#include <string>
#include <vector>

namespace velko {

// The window's modal results, numbered as the window returns them.
enum class TInstallDataResult : int {
    idKeep = 0,        // "Keep your data"
    idUseInstall = 1,  // "Use install data" (the default button)
    idDecideLater = 2, // "&Decide later" (the cancel button)
    idAcceptAll = 3    // "&Accept All"
};

// The window's texts.
namespace installnotice {
inline constexpr const char* kCaption = "Install notice";
inline constexpr const char* kCaptionPrefix = "Install notice: ";
inline constexpr const char* kKeep = "Keep your data";
inline constexpr const char* kKeepHint = "Keep your data and ignore installed data";
inline constexpr const char* kUseInstall = "Use install data";
inline constexpr const char* kUseInstallHint = "Replace your data with install data";
inline constexpr const char* kDecideLater = "&Decide later";
inline constexpr const char* kDecideLaterHint = "Decide all later";
inline constexpr const char* kAcceptAll = "&Accept All";
inline constexpr const char* kAcceptAllHint = "Accept all installed data";
} // namespace installnotice

// One differing section as the window shows it.
struct TInstallNotice {
    std::string Caption;     // "Install notice: " + the installed file's name
    std::string Section;     // the section's name as the installed file spells it
    std::string UserText;    // "[section]" and the user's key lines, one per line
    std::string InstallText; // "[section]" and the installed key lines
};

class IInstallDataConfirm {
public:
    virtual ~IInstallDataConfirm() = default;
    // Shows the notice modally and answers the user's choice.
    virtual TInstallDataResult Confirm(const TInstallNotice& notice) = 0;
    // The merge of one file has ended; a window made for it may go.
    virtual void FileDone() {}
};

// Answers from a queue (then with a fixed default) and records every notice it was shown.
class TScriptedInstallDataConfirm : public IInstallDataConfirm {
public:
    explicit TScriptedInstallDataConfirm(
        TInstallDataResult fallback = TInstallDataResult::idDecideLater)
        : fallback_(fallback) {}

    TInstallDataResult Confirm(const TInstallNotice& notice) override {
        shown_.push_back(notice);
        if (answers_.empty()) return fallback_;
        TInstallDataResult r = answers_.front();
        answers_.pop_front();
        return r;
    }
    void FileDone() override { ++filesDone_; }

    void QueueAnswer(TInstallDataResult answer) { answers_.push_back(answer); }
    const std::vector<TInstallNotice>& Shown() const { return shown_; }
    int FilesDone() const { return filesDone_; }

private:
    std::deque<TInstallDataResult> answers_;
    std::vector<TInstallNotice> shown_;
    TInstallDataResult fallback_;
    int filesDone_ = 0;
};

} // namespace velko
