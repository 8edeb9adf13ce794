// The Qt implementations of the core's services, each driven through its real dialog: the
// message box with the core's buttons and text, the document file dialogs, the clipboard.

#include "support/GuiTest.h"

#include "gui/app/QtServices.h"

#include "app/TxVelkoCoilDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace velko;
using namespace velko::gui;
using namespace velko::guitest;

class TestQtServices : public QObject {
    Q_OBJECT
private slots:
    void messageBoxAnswersWithTheButtonPressed_data();
    void messageBoxAnswersWithTheButtonPressed();
    void notSavedQuestionIsARealDialog();
    void nameFilterFromTheCoreFilter();
    void fileDialogsPickAFile();
    void clipboardTakesText();
    void cleanup();
};

void TestQtServices::cleanup() {
    while (QWidget* w = QApplication::activeModalWidget()) w->close();
}

void TestQtServices::messageBoxAnswersWithTheButtonPressed_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(TPromptButtons::YesNoCancel) << int(QMessageBox::Yes)
                         << int(TPromptResult::Yes);
    QTest::newRow("no") << int(TPromptButtons::YesNoCancel) << int(QMessageBox::No)
                        << int(TPromptResult::No);
    QTest::newRow("cancel") << int(TPromptButtons::YesNoCancel) << int(QMessageBox::Cancel)
                            << int(TPromptResult::Cancel);
    QTest::newRow("ok") << int(TPromptButtons::Ok) << int(QMessageBox::Ok) << int(TPromptResult::Ok);
    QTest::newRow("ok-cancel") << int(TPromptButtons::OkCancel) << int(QMessageBox::Cancel)
                               << int(TPromptResult::Cancel);
}

void TestQtServices::messageBoxAnswersWithTheButtonPressed() {
    QFETCH(int, buttons);
    QFETCH(int, press);
    QFETCH(int, answer);
    QtUserPrompt prompt;
    bool seen = false;
    WhenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Velko"));
        // The core's CR line break is a line of the box.
        QCOMPARE(box->text(), QStringLiteral("a.ruz not saved.\nSave now?"));
        QAbstractButton* b = box->button(QMessageBox::StandardButton(press));
        QVERIFY(b);
        seen = true;
        b->click();
    });
    const TPromptResult r = prompt.Ask(TPromptKind::Confirmation, "Velko",
                                       "a.ruz not saved.\rSave now?", TPromptButtons(buttons));
    QVERIFY(seen);
    QCOMPARE(int(r), answer);
}

void TestQtServices::notSavedQuestionIsARealDialog() {
    TGuiSession s;
    const QString file = TGuiSession::DocumentsFolder() + QStringLiteral("real.ruz");
    s.Dialogs().Queue(file.toStdString());
    TRIGGER_ACTION(&s.Window(), "SaveAction");
    TypeIntoRow(s.Grid(), vrCondensing, QStringLiteral("50"));
    // The program's own message box instead of the script.
    QtUserPrompt real(&s.Window());
    IUserPrompt* scripted = SetUserPrompt(&real);
    QString text;
    WhenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        text = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    const bool closed = s.Window().close();
    SetUserPrompt(scripted);
    QVERIFY(!closed);
    QCOMPARE(text, file + QStringLiteral(" not saved.\nSave now?"));
    QVERIFY(s.Window().isVisible());
}

void TestQtServices::nameFilterFromTheCoreFilter() {
    QCOMPARE(QtNameFilter("Velko Data File (*.ruz)|*.ruz"), QStringLiteral("Velko Data File (*.ruz)"));
    QCOMPARE(QtNameFilter("Text (*.txt)|*.txt|All|*.*"),
             QStringLiteral("Text (*.txt);;All (*.*)"));
    QCOMPARE(QtNameFilter(""), QStringLiteral("All files (*)"));
}

void TestQtServices::fileDialogsPickAFile() {
    QtFileDialogs dialogs;
    TFileDialogSetup setup;
    setup.DefaultExt = ".ruz";
    setup.Filter = "Velko Data File (*.ruz)|*.ruz";
    setup.InitialFolder = (Home() + QStringLiteral("/")).toStdString();
    setup.FileName = "";
    WhenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("SaveDialog1"));
        QCOMPARE(dialog->nameFilters().value(0), QStringLiteral("Velko Data File (*.ruz)"));
        dialog->selectFile(QStringLiteral("picked"));
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    std::string name;
    QVERIFY(dialogs.PickSaveFile(setup, name));
    QCOMPARE(QString::fromStdString(name), Home() + QStringLiteral("/picked.ruz"));

    WhenModal([&](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    QVERIFY(!dialogs.PickOpenFile(setup, name));
}

void TestQtServices::clipboardTakesText() {
    QtClipboard clip;
    clip.SetText("686 x 1720\t°C");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("686 x 1720\t°C"));
}

VELKO_GUI_TEST_MAIN(TestQtServices)
#include "TestQtServices.moc"
