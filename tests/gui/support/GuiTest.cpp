#include "support/GuiTest.h"

#include "app/TxCustomCoilDlg.h"
#include "app/TxPropertiesDlg.h"
#include "files/TxSettings.h"
#include "model/TxHeatX.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QStyleFactory>
#include <QTextEdit>
#include <QTimer>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace velko::guitest {

namespace fs = std::filesystem;

namespace {
QString g_home;
}

QString Home() {
    return g_home;
}

int RunGuiTest(int argc, char** argv, QObject* test) {
    // No "-" in the name: a command-line document whose path holds one is refused.
    std::string pattern = (fs::temp_directory_path() / "velkoguitest.XXXXXX").string();
    if (char* dir = mkdtemp(pattern.data())) {
        const std::string home = dir;
        fs::create_directories(home + "/config");
        fs::create_directories(home + "/data");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_DESKTOP_DIR");
        g_home = QString::fromStdString(home);
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("QTEST_FUNCTION_TIMEOUT")) setenv("QTEST_FUNCTION_TIMEOUT", "60000", 1);
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    int status = 0;
    {
        QApplication app(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        QApplication::setApplicationName(QStringLiteral("Velko"));
        status = QTest::qExec(test, argc, argv);
    }
    std::error_code ec;
    if (!g_home.isEmpty()) fs::remove_all(g_home.toStdString(), ec);
    return status;
}

// ---- scripted answers --------------------------------------------------------------------------

TPromptResult TGuiScriptedPrompt::Ask(TPromptKind, const std::string& caption,
                                      const std::string& text, TPromptButtons buttons) {
    shown_.push_back({caption, text, buttons});
    if (!answers_.empty()) {
        const TPromptResult r = answers_.front();
        answers_.pop_front();
        return r;
    }
    if (buttons == TPromptButtons::Ok && AcceptMessages) return TPromptResult::Ok;
    unexpected_.push_back(text);
    return buttons == TPromptButtons::Ok ? TPromptResult::Ok : TPromptResult::Cancel;
}

bool TScriptedFileDialogs::Pick(const TFileDialogSetup& setup, std::string& fileName) {
    Shown.push_back(setup);
    if (names_.empty()) {
        ++Unexpected;
        return false;
    }
    const std::string name = names_.front();
    names_.pop_front();
    if (name.empty()) return false;
    fileName = name;
    return true;
}

bool TScriptedFileDialogs::PickOpenFile(const TFileDialogSetup& setup, std::string& fileName) {
    return Pick(setup, fileName);
}

bool TScriptedFileDialogs::PickSaveFile(const TFileDialogSetup& setup, std::string& fileName) {
    return Pick(setup, fileName);
}

// ---- session -----------------------------------------------------------------------------------

QString TGuiSession::DocumentsFolder() {
    return g_home + QStringLiteral("/Documents/Orvantis/velko/");
}

TGuiSession::TGuiSession(const TSessionOptions& options) {
    const std::string home = g_home.toStdString();
    if (options.FreshSettings) {
        std::error_code ec;
        fs::remove_all(home + "/config/Orvantis", ec);
        fs::remove_all(home + "/maker/Coils", ec);
    }
    TFolderValues f;
    f.ProgramFolder = home + "/prog/";
    f.ProgramBaseName = "velko";
    f.DesktopFolder = home + "/Desktop/";
    f.MyDocumentsFolder = home + "/Documents/";
    f.DocumentsFolder = DocumentsFolder().toStdString();
    f.ProgramFilesFolder = home + "/data/";
    f.CommonFilesFolder = home + "/data/Common Files/";
    f.MakerFolder = home + "/maker/";
    f.CommonFolder = VELKO_STAGE_COMMON;
    for (const std::string& d : {f.ProgramFolder, f.DocumentsFolder, f.MakerFolder})
        fs::create_directories(d);
    ResetSettings();
    ResetCoilDesignSettings();
    ResetFileProperties();
    LastDewPoint().Reset();
    start_.FolderOverride = f;
    start_.Params = options.Params;
    start_.UseSettings = true;
    start_.Run();
    app_ = std::make_unique<TVelkoApp>(start_);
    app_->SetFileDialogs(&dialogs_);
    // After the application's own prompt, so the script answers.
    previousPrompt_ = SetUserPrompt(&prompt_);
    if (options.Show) {
        Window().show();
        if (!QTest::qWaitForWindowExposed(&Window())) qWarning("design window not exposed");
    }
}

bool TGuiSession::Close() {
    if (closed_) return true;
    closed_ = Window().close();
    return closed_;
}

TGuiSession::~TGuiSession() {
    if (!closed_ && app_) {
        // Nothing may keep the test waiting: an unsaved named document is not saved.
        prompt_.Queue(TPromptResult::No);
        Close();
    }
    SetUserPrompt(previousPrompt_);
    app_.reset();
    start_.Exit();
}

// ---- helpers -----------------------------------------------------------------------------------

QString StatusText(TTechFormView& window, int panel) {
    QLabel* l = window.StatusPanel(panel);
    return l ? l->text() : QString();
}

QString TriggerAction(QWidget* window, const QString& name) {
    QAction* a = window->findChild<QAction*>(name);
    if (!a) return QStringLiteral("no action ") + name;
    if (!a->isEnabled()) return QStringLiteral("action ") + name + QStringLiteral(" is disabled");
    a->trigger();
    return {};
}

void ClickCell(TEntryGridView& grid, int col, int row, Qt::MouseButton button) {
    const QRect r = grid.CellRect(col, row);
    QTest::mouseClick(grid.viewport(), button, Qt::NoModifier, QPoint(r.left() + 8, r.center().y()));
}

void TypeIntoRow(TEntryGridView& grid, int row, const QString& text, bool enter) {
    grid.setFocus();
    ClickCell(grid, 1, row);
    // A click on the value already selected opens its editor at the click; replace it all.
    if (grid.Grid().EditorMode()) QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&grid, text);
    if (enter) QTest::keyClick(&grid, Qt::Key_Return);
}

void WhenModal(std::function<void(QWidget*)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> dialog(w);
            fn(w);
            // A check that failed inside fn returned early: close the dialog, or the test would
            // wait in its loop until the time limit.
            if (QTest::currentTestFailed() && dialog && dialog->isVisible()) {
                if (auto* d = qobject_cast<QDialog*>(dialog.data()))
                    d->reject();
                else
                    dialog->close();
            }
        }
    });
    timer->start();
}

void WhenModalNamed(const QString& name, std::function<void(QWidget*)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, fn] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible() && w->objectName() == name) {
            timer->stop();
            timer->deleteLater();
            fn(w);
        }
    });
    timer->start();
}

void WhenPopup(std::function<void(QWidget*)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (QWidget* w = QApplication::activePopupWidget(); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> popup(w);
            fn(w);
            if (QTest::currentTestFailed() && popup && popup->isVisible()) popup->close();
        }
    });
    timer->start();
}

QStringList UnnamedControls(QWidget* top) {
    QStringList missing;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(top) && w != top) continue;
        if (!w->isVisible()) continue;
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                             qobject_cast<QLabel*>(w) || qobject_cast<TEntryGridView*>(w);
        if (!control) continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        const QString name = iface ? iface->text(QAccessible::Name) : QString();
        if (name.trimmed().isEmpty())
            missing << QStringLiteral("%1 (%2)").arg(w->objectName(),
                                                     QString::fromUtf8(w->metaObject()->className()));
    }
    return missing;
}

QString RunCli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VELKO_STAGE_PROGRAM) + QStringLiteral("velko-cli"), args);
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace velko::guitest
