#include "gui/app/QtServices.h"

#include "gui/app/TxHumigraphLink.h"
#include "gui/app/TxQtImage.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStringList>

namespace velko::gui {

TPromptResult QtUserPrompt::Ask(TPromptKind kind, const std::string& caption,
                                const std::string& text, TPromptButtons buttons) {
    return AskDefault(kind, caption, text, buttons,
                      buttons == TPromptButtons::YesNo || buttons == TPromptButtons::YesNoCancel
                          ? TPromptResult::Yes
                          : TPromptResult::Ok);
}

TPromptResult QtUserPrompt::AskDefault(TPromptKind kind, const std::string& caption,
                                       const std::string& text, TPromptButtons buttons,
                                       TPromptResult defaultButton) {
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case TPromptKind::Information:
        icon = QMessageBox::Information;
        break;
    case TPromptKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case TPromptKind::Error:
        icon = QMessageBox::Critical;
        break;
    case TPromptKind::Confirmation:
        icon = QMessageBox::Question;
        break;
    }
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    QMessageBox::StandardButton def = QMessageBox::Ok;
    switch (buttons) {
    case TPromptButtons::Ok:
        set = QMessageBox::Ok;
        def = QMessageBox::Ok;
        break;
    case TPromptButtons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        def = QMessageBox::Ok;
        break;
    case TPromptButtons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        def = QMessageBox::Yes;
        break;
    case TPromptButtons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        def = QMessageBox::Yes;
        break;
    }
    const QMessageBox::StandardButton asked = defaultButton == TPromptResult::Yes ? QMessageBox::Yes
                                              : defaultButton == TPromptResult::No ? QMessageBox::No
                                              : defaultButton == TPromptResult::Cancel
                                                  ? QMessageBox::Cancel
                                                  : QMessageBox::Ok;
    if (set.testFlag(asked)) def = asked;
    QString body = Q(text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QChar('\r'), QChar('\n'));
    QMessageBox box(icon, Q(caption.empty() ? std::string("Velko") : caption), body, set,
                    parent_ ? parent_->window() : nullptr);
    box.setObjectName(QStringLiteral("PromptBox"));
    box.setDefaultButton(def);
    box.setAccessibleName(box.windowTitle());
    switch (box.exec()) {
    case QMessageBox::Ok:
        return TPromptResult::Ok;
    case QMessageBox::Yes:
        return TPromptResult::Yes;
    case QMessageBox::No:
        return TPromptResult::No;
    default:
        // Closing the box with Escape or its frame counts as Cancel; for a box with only OK,
        // as OK.
        return buttons == TPromptButtons::Ok ? TPromptResult::Ok : TPromptResult::Cancel;
    }
}

QString QtNameFilter(const std::string& filter) {
    // "Text|pattern|Text|pattern" -> "Text (pattern);;Text (pattern)"; the text already names
    // the pattern, so only the pattern's own list goes in the parentheses Qt reads.
    const QStringList parts = Q(filter).split(QChar('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        const int paren = text.indexOf(QChar('('));
        if (paren > 0) text = text.left(paren).trimmed();
        QString pattern = parts[i + 1];
        pattern.replace(QChar(';'), QChar(' '));
        out << text + QStringLiteral(" (") + pattern + QStringLiteral(")");
    }
    if (out.isEmpty()) out << QStringLiteral("All files (*)");
    return out.join(QStringLiteral(";;"));
}

bool QtFileDialogs::Pick(const TFileDialogSetup& setup, std::string& fileName, bool save) {
    QFileDialog dialog(parent_ ? parent_->window() : nullptr);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The overwrite question is the core's own, with its own text.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilter(QtNameFilter(setup.Filter));
    QString ext = Q(setup.DefaultExt);
    if (ext.startsWith(QChar('.'))) ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);
    if (!setup.InitialFolder.empty()) dialog.setDirectory(Q(setup.InitialFolder));
    if (!setup.FileName.empty()) {
        const QFileInfo info(Q(setup.FileName));
        if (info.isAbsolute()) dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = S(dialog.selectedFiles().first());
    return true;
}

bool QtFileDialogs::PickOpenFile(const TFileDialogSetup& setup, std::string& fileName) {
    return Pick(setup, fileName, false);
}

bool QtFileDialogs::PickSaveFile(const TFileDialogSetup& setup, std::string& fileName) {
    return Pick(setup, fileName, true);
}

void QtClipboard::SetText(const std::string& text) {
    QApplication::clipboard()->setText(Q(text));
}

std::string QtClipboard::GetText() {
    return S(QApplication::clipboard()->text());
}

void QtClipboard::SetImage(const TRgbImage& image) {
    QApplication::clipboard()->setImage(ToQImage(image));
}

bool QtChartProgram::HandOver(const std::string&, const std::string& fileName) {
    // A running chart program takes the file over the session bus (TxHumigraphLink.h).
    return HumigraphHandOver(fileName);
}

bool QtChartProgram::Start(const std::string& program, const std::vector<std::string>& arguments) {
    return HumigraphStart(program, arguments);
}

} // namespace velko::gui
