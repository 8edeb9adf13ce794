#pragma once
// The window-system services the core asks for, done with Qt: message boxes, the document file
// dialogs, the clipboard and the start of the chart program.

#include "app/TxAppServices.h"
#include "files/TxUserPrompt.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace velko::gui {

// UTF-8 text of the core <-> QString.
inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string S(const QString& s) {
    return s.toStdString();
}

// Message boxes with the core's texts and buttons. The core writes line breaks as CR; the box
// shows them as lines.
class QtUserPrompt : public IUserPrompt {
public:
    explicit QtUserPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    TPromptResult Ask(TPromptKind kind, const std::string& caption, const std::string& text,
                      TPromptButtons buttons) override;
    TPromptResult AskDefault(TPromptKind kind, const std::string& caption, const std::string& text,
                             TPromptButtons buttons, TPromptResult defaultButton) override;

private:
    QPointer<QWidget> parent_;
};

// The "Velko Data File (*.ruz)|*.ruz" filter of the core as a Qt name filter.
QString QtNameFilter(const std::string& filter);

class QtFileDialogs : public IFileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    bool PickOpenFile(const TFileDialogSetup& setup, std::string& fileName) override;
    bool PickSaveFile(const TFileDialogSetup& setup, std::string& fileName) override;

private:
    bool Pick(const TFileDialogSetup& setup, std::string& fileName, bool save);
    QPointer<QWidget> parent_;
};

class QtClipboard : public IClipboard {
public:
    void SetText(const std::string& text) override;
    std::string GetText() override;
    void SetImage(const TRgbImage& image) override;
};

// The chart program: a running instance takes the file over the session bus; without one the
// program is started with its argument list through QProcess (never a shell).
class QtChartProgram : public IChartProgram {
public:
    bool HandOver(const std::string& programBaseName, const std::string& fileName) override;
    bool Start(const std::string& program, const std::vector<std::string>& arguments) override;
};

} // namespace velko::gui
