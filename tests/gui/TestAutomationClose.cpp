// The design window while automation clients hold objects: closing it by hand asks the "COM
// Server Warning" question (only Yes closes), and in an automation start the last release closes
// it as a normal exit. The About box writes the splash choice at once.

#include "support/GuiTest.h"

#include "gui/app/QtServices.h"
#include "gui/app/TxAboutBox.h"

#include "app/TxAutomationServer.h"
#include "files/TxFolders.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace velko;
using namespace velko::guitest;

class TestAutomationClose : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { SetAutomationServer(nullptr); }

    void closingByHandWhileObjectsLiveAsks() {
        TGuiSession s;
        TAutomationServer server(TStartMode::Automation);
        server.SetDesign(&s.Design());
        SetAutomationServer(&server);
        const int id = server.CreateObject(":1.42");

        s.Prompt().Queue(TPromptResult::No);
        QVERIFY(!s.Close());
        QVERIFY(s.Window().isVisible());
        QCOMPARE(s.Prompt().Shown().size(), size_t(1));
        QCOMPARE(QString::fromStdString(s.Prompt().Shown()[0].caption),
                 QStringLiteral("COM Server Warning"));
        QCOMPARE(s.Prompt().Shown()[0].buttons, TPromptButtons::YesNo);

        // The last release closes the window as a normal exit, without a question.
        server.OnLastRelease = [&s] {
            QTimer::singleShot(0, &s.Window(), [&s] { s.Window().close(); });
        };
        QCOMPARE(server.Release(id, ":1.42"), TReleaseResult::Released);
        QTRY_VERIFY(!s.Window().isVisible());
        QCOMPARE(s.Prompt().Shown().size(), size_t(1));
        QVERIFY(s.Prompt().Unexpected().empty());
    }

    void theWarningIsAWarningBoxWithNoAsDefault() {
        TGuiSession s;
        TAutomationServer server(TStartMode::Standalone);
        server.SetDesign(&s.Design());
        server.CreateObject(":1.7");
        gui::QtUserPrompt prompt(&s.Window());
        bool seen = false;
        WhenModal([&seen](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("COM Server Warning"));
            QCOMPARE(box->icon(), QMessageBox::Warning);
            QVERIFY(box->text().startsWith(
                QStringLiteral("There are still active COM objects in this application.  One")));
            QVERIFY(box->text().endsWith(
                QStringLiteral("fail.\n\nAre you sure you want to close this application?")));
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
            QVERIFY(box->button(QMessageBox::Yes));
            seen = true;
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!server.CanClose(prompt));
        QVERIFY(seen);
    }

    void theAboutBoxSwitchesTheSplash() {
        TGuiSession s;
        const std::string base = Folders().ProgramBaseName;
        QVERIFY(!ReadSplashSetting(base));
        gui::TAboutBox box(AboutContent(base, false), base, &s.Window());
        auto* check = box.findChild<QCheckBox*>(QStringLiteral("SplashCheck"));
        QVERIFY(check);
        QVERIFY(!check->isChecked());
        check->click();
        QVERIFY(ReadSplashSetting(base)); // written at once, not when the box closes
        auto* version = box.findChild<QLabel*>(QStringLiteral("Version"));
        QVERIFY(version);
        QVERIFY(version->text().startsWith(QStringLiteral("Version ")));
        QVERIFY(box.findChild<QLabel*>(QStringLiteral("HelpLink")));
        QVERIFY(UnnamedControls(&box).isEmpty());

        gui::TAboutBox splash(AboutContent(base, true), base);
        QVERIFY(!splash.findChild<QCheckBox*>());
        QVERIFY(!splash.findChild<QPushButton*>());
        QVERIFY(!splash.findChild<QLabel*>(QStringLiteral("WebLink")));
        auto* comment = splash.findChild<QLabel*>(QStringLiteral("Comment"));
        QVERIFY(comment);
        QCOMPARE(comment->text(), QStringLiteral("Loading..."));
    }
};

VELKO_GUI_TEST_MAIN(TestAutomationClose)
#include "TestAutomationClose.moc"
