#pragma once
// The "Install notice" window: the user's version of a data-file section above, the installed
// version below, a splitter between them, and the four answers of the start-up merge.

#include "files/TxInstallDataConfirm.h"

#include <QDialog>
#include <QPointer>

class QPlainTextEdit;
class QPushButton;
class QSplitter;

namespace velko::gui {

class TInstallDataConfirmDlg : public QDialog {
    Q_OBJECT
public:
    explicit TInstallDataConfirmDlg(QWidget* parent = nullptr);

    // Fills the texts and the caption.
    void SetNotice(const TInstallNotice& notice);
    // Shows the window modally and answers the button pressed (closing it is "Decide later").
    TInstallDataResult Ask(const TInstallNotice& notice);

    QPlainTextEdit* UserText() const { return userText_; }
    QPlainTextEdit* InstallText() const { return installText_; }
    QSplitter* Splitter() const { return splitter_; }

public slots:
    void reject() override;

private:
    QPlainTextEdit* userText_;
    QPlainTextEdit* installText_;
    QSplitter* splitter_;
};

// The merge's question answered by the window: one window per file, made on the file's first
// differing section and gone when the file is done.
class QtInstallDataConfirm : public IInstallDataConfirm {
public:
    explicit QtInstallDataConfirm(QWidget* parent = nullptr) : parent_(parent) {}
    ~QtInstallDataConfirm() override;
    TInstallDataResult Confirm(const TInstallNotice& notice) override;
    void FileDone() override;
    // The window of the file being merged (nullptr between files).
    TInstallDataConfirmDlg* Window() const { return dlg_; }

private:
    QPointer<QWidget> parent_;
    TInstallDataConfirmDlg* dlg_ = nullptr;
};

} // namespace velko::gui
