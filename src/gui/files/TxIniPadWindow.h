#pragma once
// The INI file editor: a QScintilla text area with INI colouring, column selection, virtual
// space, line numbers, marks and a keystroke macro recorder, under the menus, tool bar and
// status bar of the editor. The file, its flags and the "not saved" question are the core's
// TIniPadForm; this window shows them.

#include "files/TxIniPad.h"

#include <QDialog>
#include <QPointer>
#include <functional>

#include <Qsci/qsciscintilla.h>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPrinter;
class QRadioButton;
class QStatusBar;
class QToolBar;
class QsciLexerProperties;
class QsciMacro;

namespace velko::gui {

// The text area: files dropped on it are handed to the window instead of being inserted.
class TIniPadEdit : public QsciScintilla {
    Q_OBJECT
public:
    explicit TIniPadEdit(QWidget* parent = nullptr);
signals:
    void filesDropped(const QStringList& files);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

class TIniPadWindow;

// The find dialog and, with its replace field shown, the replace dialog.
class TIniPadSearchDlg : public QDialog {
    Q_OBJECT
public:
    TIniPadSearchDlg(TIniPadWindow* pad, bool replace);
    QLineEdit* FindText() const { return findText_; }
    QLineEdit* ReplaceText() const { return replaceText_; }
    QCheckBox* MatchCase() const { return matchCase_; }
    QCheckBox* WholeWord() const { return wholeWord_; }
    QRadioButton* Down() const { return down_; }

private:
    TIniPadWindow* pad_;
    QLineEdit* findText_;
    QLineEdit* replaceText_ = nullptr;
    QCheckBox* matchCase_;
    QCheckBox* wholeWord_;
    QRadioButton* down_;
};

class TIniPadWindow : public QDialog {
    Q_OBJECT
public:
    // Marker numbers of the gutter: bookmarks stay when the gutter is clicked, plain marks go.
    static constexpr int kBookmark = 0;
    static constexpr int kMark = 1;

    explicit TIniPadWindow(QWidget* parent = nullptr);
    ~TIniPadWindow() override;

    TIniPadForm& Logic() { return logic_; }
    TIniPadEdit* Editor() const { return edit_; }
    QsciLexerProperties* Lexer() const { return lexer_; }
    QStatusBar* StatusBar() const { return status_; }

    // The opener's call: file name set, loaded, shown modally; the result is always mrOk (1).
    int Edit(const QString& fileName);
    // Loads a file (nothing changes when it does not exist).
    bool LoadFile(const QString& fileName);
    // Saves to the current file, asking for a name when there is none; false when cancelled or
    // the file could not be written (the user was told).
    bool Save();
    bool SaveAs();

    // Search commands as the dialogs run them.
    bool FindNext(const QString& text, bool down, bool matchCase, bool wholeWord);
    bool ReplaceOne(const QString& text, const QString& with, bool down, bool matchCase,
                    bool wholeWord);
    int ReplaceAll(const QString& text, const QString& with, bool matchCase, bool wholeWord);
    TIniPadSearchDlg* FindDialog();
    TIniPadSearchDlg* ReplaceDialog();

    // Prints the text with its colouring on a printer the caller set up (a PDF file in tests).
    void PrintTo(QPrinter& printer);

    // Macro recorder: Ctrl+Shift+R starts and stops recording, Ctrl+Shift+P plays.
    bool IsRecording() const { return recording_; }
    void ToggleRecording();
    void PlayMacro();

    // The file dialogs, replaceable so tests never block: (save?, start folder, file name) ->
    // chosen path, empty when cancelled.
    std::function<QString(bool save, const QString& folder, const QString& name)> ChooseFile;

public slots:
    void reject() override;
    void accept() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QAction* AddAction(QMenu* menu, const char* text, const char* name, const QKeySequence& key,
                       void (TIniPadWindow::*slot)());
    void UpdateStatus();
    void SetEditorText(const QString& text);
    bool TryClose(); // the "not saved" question; true when closing goes ahead
    bool QueryDiscard(); // the same before the text is replaced
    void LoadPlacement();
    void SavePlacement();
    void ShowError(const QString& text);

    void FileNew();
    void FileOpen();
    void FileSave() { Save(); }
    void FileSaveAs() { SaveAs(); }
    void PrintSetup();
    void Print();
    void Exit() { accept(); }
    void ShowFind();
    void ShowReplace();
    void LineCount();
    void ToggleLineNumbers();
    void SelectBackground();
    void BrowseWeb();
    void ToggleBookmark();
    void NextBookmark();
    void ToggleMark();

    TIniPadForm logic_;
    TIniPadEdit* edit_;
    QsciLexerProperties* lexer_;
    QsciMacro* macro_;
    QMenuBar* menu_;
    QToolBar* tools_;
    QStatusBar* status_;
    QLabel* statusPanel_;
    QAction* lineNumbers_ = nullptr;
    QPrinter* printer_ = nullptr;
    QPointer<TIniPadSearchDlg> find_;
    QPointer<TIniPadSearchDlg> replace_;
    bool loading_ = false;
    bool recording_ = false;
    bool closing_ = false;
};

} // namespace velko::gui
