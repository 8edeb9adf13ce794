#pragma once
// What every GUI test program shares.
//
// VELKO_GUI_TEST_MAIN(TestClass) is the program's main: before Qt starts, HOME and the XDG
// folders point at a fresh temporary folder (removed at the end), so no test reads or changes
// the settings of the person running it; then 96 dpi, the C locale, the Fusion style and
// DejaVu Sans 9, the same on every machine.
//
// TGuiSession is one run of the program inside that home: the start-up sequence on folder values
// below the home (data from the build's staged "Common Files"), the design window, and a scripted
// prompt and scripted file dialogs in place of the real dialogs. Destroying it closes the window
// as the user would (settings written), so a second session is a restart.
//
// Helpers: TRIGGER_ACTION(window, "SolveAction") fails when the action is missing or disabled;
// ClickCell / TypeIntoRow drive the grid with the mouse and keys; WhenModal / WhenPopup run a
// function on the next modal dialog or pop-up once it is shown.

#include "gui/app/TxVelkoApp.h"
#include "gui/app/TxVelkoWindow.h"
#include "gui/controls/TxEntryGridView.h"

#include "app/TxStartup.h"
#include "files/TxUserPrompt.h"

#include <QObject>
#include <QString>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velko::guitest {

using gui::TEntryGridView;
using gui::TTechFormView;
using gui::TVelkoApp;
using gui::TVelkoWindow;

int RunGuiTest(int argc, char** argv, QObject* test);

// The temporary home of this test process.
QString Home();

// Answers the core's questions from a queue. A question with no answer queued is recorded as
// unexpected and answered Cancel (OK for a plain message), so a test never hangs on it and
// Unexpected() shows what was asked.
class TGuiScriptedPrompt : public IUserPrompt {
public:
    struct Entry {
        std::string caption, text;
        TPromptButtons buttons;
    };
    TPromptResult Ask(TPromptKind kind, const std::string& caption, const std::string& text,
                      TPromptButtons buttons) override;
    void Queue(TPromptResult answer) { answers_.push_back(answer); }
    const std::vector<Entry>& Shown() const { return shown_; }
    const std::vector<std::string>& Unexpected() const { return unexpected_; }
    // Plain messages (OK only) are answered without a queue entry when this is set.
    bool AcceptMessages = true;

private:
    std::deque<TPromptResult> answers_;
    std::vector<Entry> shown_;
    std::vector<std::string> unexpected_;
};

// File dialogs answered from a queue of names ("" = cancel); an unqueued dialog is cancelled and
// recorded.
class TScriptedFileDialogs : public IFileDialogs {
public:
    bool PickOpenFile(const TFileDialogSetup& setup, std::string& fileName) override;
    bool PickSaveFile(const TFileDialogSetup& setup, std::string& fileName) override;
    void Queue(const std::string& name) { names_.push_back(name); }
    std::vector<TFileDialogSetup> Shown;
    int Unexpected = 0;

private:
    bool Pick(const TFileDialogSetup& setup, std::string& fileName);
    std::deque<std::string> names_;
};

struct TSessionOptions {
    // Start as on a first run: the stored settings of earlier sessions are removed first.
    bool FreshSettings = true;
    std::vector<std::string> Params;
    // Show the window (and run the first activation) right away.
    bool Show = true;
};

class TGuiSession {
public:
    explicit TGuiSession(const TSessionOptions& options = {});
    ~TGuiSession();

    TVelkoApp& App() { return *app_; }
    TVelkoWindow& Window() { return app_->Window(); }
    TVelkoForm& Design() { return app_->Design(); }
    TEntryGridView& Grid() { return *Window().GridView(); }
    TGuiScriptedPrompt& Prompt() { return prompt_; }
    TScriptedFileDialogs& Dialogs() { return dialogs_; }
    TStartupSequence& Start() { return start_; }
    // Closes the window as the user does; false when the close was refused.
    bool Close();
    // Folder of documents inside the home.
    static QString DocumentsFolder();

private:
    TStartupSequence start_;
    TGuiScriptedPrompt prompt_;
    TScriptedFileDialogs dialogs_;
    IUserPrompt* previousPrompt_ = nullptr;
    std::unique_ptr<TVelkoApp> app_;
    bool closed_ = false;
};

// The text of a status panel.
QString StatusText(TTechFormView& window, int panel);

// Triggers a window's action by name; answers why it could not ("" when it was triggered).
QString TriggerAction(QWidget* window, const QString& name);
#define TRIGGER_ACTION(window, name)                                                            \
    do {                                                                                        \
        const QString why_ = velko::guitest::TriggerAction((window), QStringLiteral(name));     \
        QVERIFY2(why_.isEmpty(), qPrintable(why_));                                             \
    } while (false)

// Clicks a cell of the grid with the left button.
void ClickCell(TEntryGridView& grid, int col, int row, Qt::MouseButton button = Qt::LeftButton);
// Selects the value cell of a row by clicking it, types the text and presses Enter.
void TypeIntoRow(TEntryGridView& grid, int row, const QString& text, bool enter = true);

// Runs fn on the next modal dialog (QApplication::activeModalWidget) once one is shown. When a
// check inside fn fails, the dialog is closed afterwards so the test does not hang in it.
void WhenModal(std::function<void(QWidget*)> fn);
// Runs fn on the next modal dialog of that object name once one is shown.
void WhenModalNamed(const QString& name, std::function<void(QWidget*)> fn);
// Runs fn on the next pop-up (QApplication::activePopupWidget) once one is shown.
void WhenPopup(std::function<void(QWidget*)> fn);

// The widgets of a window (itself included) that are visible controls without an accessible
// name: buttons, fields, lists, labels, the grid.
QStringList UnnamedControls(QWidget* top);

// Runs velko-cli from the staged tree and answers its standard output.
QString RunCli(const QStringList& args);

} // namespace velko::guitest

#define VELKO_GUI_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char** argv) {                                                            \
        TestClass test;                                                                          \
        return velko::guitest::RunGuiTest(argc, argv, &test);                                   \
    }
