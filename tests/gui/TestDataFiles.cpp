// The install notice of the start-up merge and the INI file editor, offscreen.

#include "support/GuiTest.h"

#include "files/TxIniPad.h"
#include "geometry/TxCoilMakerDlg.h"
#include "geometry/TxCoilMakers.h"
#include "files/TxMergeINI.h"
#include "files/TxUserPrompt.h"
#include "gui/files/TxInstallDataConfirmDlg.h"
#include "gui/files/TxIniPadWindow.h"
#include "gui/geometry/TxCoilMakerWindow.h"

#include <QComboBox>
#include <QToolButton>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <fcntl.h>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <Qsci/qscilexerproperties.h>
#include <Qsci/qsciprinter.h>

#include <fstream>
#include <sys/stat.h>

using namespace velko;
using namespace velko::gui;
using namespace velko::guitest;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

// Clicks a button of the modal window once it shows.
void ClickInModal(const QString& button, bool* done) {
    QTimer::singleShot(0, [button, done] {
        QWidget* w = QApplication::activeModalWidget();
        QVERIFY(w);
        auto* b = w->findChild<QPushButton*>(button);
        QVERIFY(b);
        b->click();
        *done = true;
    });
}

} // namespace

class TestDataFiles : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        while (QWidget* w = QApplication::activeModalWidget()) w->close();
        SetUserPrompt(nullptr);
    }

    void noticeShowsBothVersionsAndTheButtons() {
        TInstallDataConfirmDlg dlg;
        TInstallNotice n{"Install notice: RefLib8.rdf", "R22", "[R22]\nTCrit=96.1\n",
                         "[R22]\nTCrit=96.15\n"};
        dlg.SetNotice(n);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Install notice: RefLib8.rdf"));
        QCOMPARE(dlg.UserText()->toPlainText(), QStringLiteral("[R22]\nTCrit=96.1\n"));
        QCOMPARE(dlg.InstallText()->toPlainText(), QStringLiteral("[R22]\nTCrit=96.15\n"));
        QCOMPARE(dlg.Splitter()->count(), 2);
        auto* use = dlg.findChild<QPushButton*>("btnUseInstall");
        QVERIFY(use && use->isDefault());
        QCOMPARE(use->toolTip(), QStringLiteral("Replace your data with install data"));
        QCOMPARE(dlg.findChild<QPushButton*>("btnKeep")->text(), QStringLiteral("Keep your data"));
        QCOMPARE(dlg.findChild<QPushButton*>("btnDecideLater")->text(),
                 QStringLiteral("&Decide later"));
        QCOMPARE(dlg.findChild<QPushButton*>("btnAcceptAll")->toolTip(),
                 QStringLiteral("Accept all installed data"));
    }

    void noticeButtonsGiveTheirResults_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("keep") << "btnKeep" << int(TInstallDataResult::idKeep);
        QTest::newRow("use") << "btnUseInstall" << int(TInstallDataResult::idUseInstall);
        QTest::newRow("later") << "btnDecideLater" << int(TInstallDataResult::idDecideLater);
        QTest::newRow("all") << "btnAcceptAll" << int(TInstallDataResult::idAcceptAll);
    }
    void noticeButtonsGiveTheirResults() {
        QFETCH(QString, button);
        QFETCH(int, result);
        QtInstallDataConfirm confirm;
        bool done = false;
        ClickInModal(button, &done);
        TInstallDataResult r = confirm.Confirm({"Install notice: x.ini", "A", "[A]\n", "[A]\n"});
        QVERIFY(done);
        QCOMPARE(int(r), result);
        QVERIFY(confirm.Window());
        confirm.FileDone();
        QVERIFY(!confirm.Window());
    }

    void escapeIsDecideLater() {
        QtInstallDataConfirm confirm;
        QTimer::singleShot(0, [] {
            QWidget* w = QApplication::activeModalWidget();
            QVERIFY(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QCOMPARE(confirm.Confirm({"c", "A", "[A]\n", "[A]\n"}), TInstallDataResult::idDecideLater);
    }

    void startupMergeThroughTheWindow() {
        // The whole road: a program ".ini", a user's file and a newer installed copy on disk;
        // the user presses "Use install data" for the one differing section.
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("user"));
        QDir().mkpath(dir.filePath("prog/Install"));
        WriteFile(dir.filePath("prog/velko.ini"), "[Data files]\nd.ini=../user/,Install/,x\n");
        WriteFile(dir.filePath("user/d.ini"), "[A]\nx=1\n");
        WriteFile(dir.filePath("prog/Install/d.ini"), "[A]\nx=2\n[B]\ny=1\n");
        timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ::utimensat(AT_FDCWD, dir.filePath("user/d.ini").toLocal8Bit().constData(), old, 0);
        QtInstallDataConfirm confirm;
        bool done = false;
        ClickInModal("btnUseInstall", &done);
        auto reports = RunDataFileMerge(confirm, dir.filePath("prog/velko.ini").toStdString());
        QVERIFY(done);
        QCOMPARE(reports.size(), size_t(1));
        QCOMPARE(int(reports[0].Outcome), int(TMergeOutcome::moMerged));
        QCOMPARE(ReadFile(dir.filePath("user/d.ini")), QByteArray("[A]\nx=2\n\n[B]\ny=1\n"));
        QCOMPARE(ReadFile(dir.filePath("user/d.bak")), QByteArray("[A]\nx=1\n"));
        QVERIFY(!QFile::exists(dir.filePath("prog/Install/d.ini")));
    }

    // --- INI file editor

    void editorLoadsAndColours() {
        QTemporaryDir dir;
        const QString file = dir.filePath("t.ini");
        WriteFile(file, "; note\n[R22]\nTCrit=96.15\n");
        TIniPadWindow pad;
        QVERIFY(pad.LoadFile(file));
        QCOMPARE(pad.windowTitle(), file);
        QCOMPARE(pad.Editor()->text(), QStringLiteral("; note\n[R22]\nTCrit=96.15\n"));
        QCOMPARE(pad.Logic().Modified, false);
        QCOMPARE(pad.StatusBar()->findChild<QLabel*>("StatusPanel0")->text(),
                 QStringLiteral("Ready..."));
        // The lexer's styles at a section, a key and a value, and their colours.
        auto styleAt = [&](int line, int index) {
            long pos = pad.Editor()->positionFromLineIndex(line, index);
            pad.Editor()->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
            return int(pad.Editor()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
        };
        QCOMPARE(styleAt(1, 1), int(QsciLexerProperties::Section));
        QCOMPARE(styleAt(2, 1), int(QsciLexerProperties::Key));
        QCOMPARE(styleAt(2, 7), int(QsciLexerProperties::Default));
        QCOMPARE(pad.Lexer()->color(QsciLexerProperties::Section), QColor(0, 0, 64));
        QCOMPARE(pad.Lexer()->color(QsciLexerProperties::Key), QColor(128, 64, 64));
        QCOMPARE(pad.Lexer()->color(QsciLexerProperties::Default), QColor(0, 116, 170));
        // A missing file leaves the text as it was.
        QVERIFY(!pad.LoadFile(dir.filePath("missing.ini")));
        QCOMPARE(pad.Editor()->lines(), 4);
    }

    void editorKeepsAWindows1252FileAsBytes() {
        QTemporaryDir dir;
        const QString file = dir.filePath("lib.rdf");
        WriteFile(file, "; Units: \xB0" "C\n[R22]\nx=1\n");
        TIniPadWindow pad;
        QVERIFY(pad.LoadFile(file));
        QVERIFY(pad.Editor()->text().startsWith(QStringLiteral("; Units: °C")));
        pad.Editor()->append(QStringLiteral("y=2\n"));
        QVERIFY(pad.Save());
        QCOMPARE(ReadFile(file), QByteArray("; Units: \xB0" "C\n[R22]\nx=1\ny=2\n"));
    }

    void editorFindsAndReplaces() {
        TIniPadWindow pad;
        pad.Editor()->setText(QStringLiteral("[A]\nkey=Value\nother=value\nkeys=3\n"));
        pad.Editor()->setCursorPosition(0, 0);
        QVERIFY(pad.FindNext("value", true, false, false));
        QCOMPARE(pad.Editor()->selectedText(), QStringLiteral("Value"));
        QVERIFY(pad.FindNext("value", true, true, false)); // match case skips "Value"
        int line, index;
        pad.Editor()->getCursorPosition(&line, &index);
        QCOMPARE(line, 2);
        QVERIFY(!pad.FindNext("value", true, true, false)); // no wrap past the end
        pad.Editor()->setCursorPosition(0, 0);
        QCOMPARE(pad.ReplaceAll("key", "name", false, true), 1); // whole word: not "keys"
        QCOMPARE(pad.Editor()->text(), QStringLiteral("[A]\nname=Value\nother=value\nkeys=3\n"));
        QCOMPARE(pad.ReplaceAll("value", "V", false, false), 2);
        QCOMPARE(pad.Editor()->text(), QStringLiteral("[A]\nname=V\nother=V\nkeys=3\n"));
        pad.Editor()->undo(); // Replace All is one step
        QCOMPARE(pad.Editor()->text(), QStringLiteral("[A]\nname=Value\nother=value\nkeys=3\n"));
        pad.Editor()->setCursorPosition(0, 0);
        QVERIFY(pad.ReplaceOne("other", "third", true, true, true));
        QCOMPARE(pad.Editor()->text(), QStringLiteral("[A]\nname=Value\nthird=value\nkeys=3\n"));
        // The dialogs: an empty search text is taken from the other dialog.
        pad.ReplaceDialog()->FindText()->setText("name");
        pad.findChild<QAction*>("SearchFind1")->trigger();
        QCOMPARE(pad.FindDialog()->FindText()->text(), QStringLiteral("name"));
    }

    void editorRecordsAndPlaysAMacro() {
        TIniPadWindow pad;
        pad.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pad));
        pad.Editor()->setFocus();
        pad.Editor()->setText(QStringLiteral("a\n"));
        pad.Editor()->setCursorPosition(0, 1);
        QTest::keyClick(pad.Editor(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(pad.IsRecording());
        QTest::keyClicks(pad.Editor(), "xy");
        QTest::keyClick(pad.Editor(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!pad.IsRecording());
        QCOMPARE(pad.Editor()->text(), QStringLiteral("axy\n"));
        QTest::keyClick(pad.Editor(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(pad.Editor()->text(), QStringLiteral("axyxy\n"));
        pad.Logic().Modified = false;
        pad.close();
    }

    void editorPrintsToPdf() {
        QTemporaryDir dir;
        TIniPadWindow pad;
        QString text;
        for (int i = 0; i < 150; ++i) text += QStringLiteral("[S%1]\nkey=value %1\n").arg(i);
        pad.Editor()->setText(text);
        QsciPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("p.pdf"));
        pad.PrintTo(printer);
        QByteArray pdf = ReadFile(dir.filePath("p.pdf"));
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.count("/Type /Page\n") + pdf.count("/Type /Page>") + pdf.count("/Type /Page ") >= 2);
    }

    void editorAsksBeforeClosingAModifiedText() {
        QTemporaryDir dir;
        const QString file = dir.filePath("c.ini");
        WriteFile(file, "[A]\nx=1\n");
        TScriptedPrompt prompt;
        SetUserPrompt(&prompt);
        TIniPadWindow pad;
        pad.LoadFile(file);
        pad.show();
        pad.Editor()->append(QStringLiteral("y=2\n"));
        QVERIFY(pad.Logic().Modified);
        QCOMPARE(pad.StatusBar()->findChild<QLabel*>("StatusPanel0")->text(),
                 QStringLiteral("Modified..."));
        prompt.QueueAnswer(TPromptResult::Cancel);
        pad.close();
        QVERIFY(pad.isVisible());
        QCOMPARE(QString::fromStdString(prompt.LastText()), QStringLiteral("c.ini not saved.\nSave now?"));
        prompt.QueueAnswer(TPromptResult::Yes);
        pad.close();
        QVERIFY(!pad.isVisible());
        QCOMPARE(ReadFile(file), QByteArray("[A]\nx=1\ny=2\n"));
        QVERIFY(pad.Logic().SavedSinceShown);

        // Unnamed and Yes: the name is asked first; cancelling it keeps the editor open.
        pad.show();
        QVERIFY(!pad.Logic().SavedSinceShown);
        pad.Logic().FileName.clear();
        pad.Editor()->append(QStringLiteral("z=3\n"));
        int asked = 0;
        QString target = dir.filePath("named.ini");
        pad.ChooseFile = [&](bool save, const QString&, const QString&) {
            ++asked;
            return save && asked > 1 ? target : QString();
        };
        prompt.QueueAnswer(TPromptResult::Yes);
        pad.close();
        QVERIFY(pad.isVisible());
        prompt.QueueAnswer(TPromptResult::Yes);
        pad.close();
        QVERIFY(!pad.isVisible());
        QCOMPARE(asked, 2);
        QCOMPARE(ReadFile(target), QByteArray("[A]\nx=1\ny=2\nz=3\n"));
    }

    void fileNewThenSaveEmptiesTheFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath("n.ini");
        WriteFile(file, "[A]\nx=1\n");
        TIniPadWindow pad;
        pad.LoadFile(file);
        pad.Editor()->markerAdd(0, TIniPadWindow::kBookmark);
        pad.findChild<QAction*>("FileNew1")->trigger();
        QCOMPARE(pad.Editor()->text(), QString());
        QCOMPARE(pad.Editor()->markerFindNext(0, ~0u), -1);
        QVERIFY(!pad.Editor()->isUndoAvailable());
        pad.findChild<QAction*>("FileSave1")->trigger();
        QCOMPARE(ReadFile(file), QByteArray());
    }

    void droppingFilesLoadsTheFirst() {
        QTemporaryDir dir;
        WriteFile(dir.filePath("one.ini"), "[One]\n");
        WriteFile(dir.filePath("two.ini"), "[Two]\n");
        TIniPadWindow pad;
        pad.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pad));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(dir.filePath("one.ini")),
                      QUrl::fromLocalFile(dir.filePath("two.ini"))});
        QWidget* viewport = pad.Editor()->viewport();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QCOMPARE(pad.Editor()->text(), QStringLiteral("[One]\n"));
        QCOMPARE(QString::fromStdString(pad.Logic().FileName), dir.filePath("one.ini"));
        pad.close();
    }

    void gutterClickKeepsBookmarks() {
        TIniPadWindow pad;
        pad.Editor()->setText(QStringLiteral("a\nb\n"));
        pad.Editor()->markerAdd(0, TIniPadWindow::kBookmark);
        pad.Editor()->markerAdd(0, TIniPadWindow::kMark);
        emit pad.Editor()->marginClicked(1, 0, Qt::NoModifier);
        QCOMPARE(pad.Editor()->markersAtLine(0), 1u << TIniPadWindow::kBookmark);
    }

    void editCoilDatabaseReloadsTheCatalogue() {
        // The coil maker dialog's database command on a scratch copy of the shipped catalogue.
        QTemporaryDir dir;
        const QString file = dir.filePath("CoilMakers.xml");
        QVERIFY(QFile::copy(QStringLiteral(VELKO_SOURCE_DIR "/data/common/CoilMakers.xml"), file));
        TScriptedPrompt prompt;
        prompt.SetDefaultAnswer(TPromptResult::Ok);
        SetUserPrompt(&prompt);
        CoilMakers().SetFileName(file.toStdString());
        CoilMakers().Reset();
        TIniPadWindow pad;
        TCoilMakerForm form;
        form.DatabaseEditVisible = true;
        form.OnEditDatabase = [&](const std::string& name) {
            return pad.Edit(QString::fromStdString(name)) == 1;
        };
        form.FormShow();
        QVERIFY(!form.Makers().empty());
        QCOMPARE(QString::fromStdString(form.Makers().front()), QStringLiteral("Typical"));

        // An edit renames the maker: after the editor closes the dialog shows the new name.
        QTimer::singleShot(0, [&] {
            QCOMPARE(QString::fromStdString(pad.Logic().FileName), file);
            QVERIFY(pad.ReplaceAll("<maker>Typical</maker>", "<maker>Edited</maker>", true, false) == 1);
            QVERIFY(pad.Save());
            pad.close();
        });
        form.EditDatabaseClick();
        QVERIFY(!pad.isVisible());
        QCOMPARE(QString::fromStdString(form.Makers().front()), QStringLiteral("Edited"));

        // A closed editor without changes still reloads; a catalogue left malformed loads as
        // an unreadable one (no makers) and nothing breaks.
        QTimer::singleShot(0, [&] {
            pad.Editor()->setText(pad.Editor()->text().left(200));
            QVERIFY(pad.Save());
            pad.close();
        });
        form.EditDatabaseClick();
        QVERIFY(form.Makers().empty());
        QCOMPARE(form.MakerIndex(), -1);
        QVERIFY(form.Selected() < int(form.Rows().size()));
        CoilMakers().SetFileName(std::string());
        CoilMakers().Reset();
    }

    void editCoilDatabaseFromTheProgramsCoilMakerDialog() {
        QTemporaryDir dir;
        const QString file = dir.filePath("CoilMakers.xml");
        QVERIFY(QFile::copy(QStringLiteral(VELKO_SOURCE_DIR "/data/common/CoilMakers.xml"), file));
        TGuiSession session;
        auto* maker = session.Window().findChild<TCoilMakerWindow*>();
        QVERIFY(maker);
        QVERIFY(maker->Form().OnEditDatabase);
        CoilMakers().SetFileName(file.toStdString());
        CoilMakers().Reset();
        maker->Form().DatabaseEditVisible = true;
        maker->show();
        QVERIFY(QTest::qWaitForWindowExposed(maker));
        auto* button = maker->findChild<QToolButton*>("SpeedButton1");
        QVERIFY(button && button->isVisible());
        bool edited = false;
        WhenModal([&](QWidget* w) {
            auto* pad = qobject_cast<TIniPadWindow*>(w);
            QVERIFY(pad);
            QCOMPARE(QString::fromStdString(pad->Logic().FileName), file);
            QCOMPARE(pad->ReplaceAll("<maker>Typical</maker>", "<maker>Site</maker>", true, false), 1);
            QVERIFY(pad->Save());
            pad->close();
            edited = true;
        });
        button->click();
        QVERIFY(edited);
        QCOMPARE(maker->Makers()->itemText(0), QStringLiteral("Site"));
        maker->hide();
        CoilMakers().SetFileName(std::string());
        CoilMakers().Reset();
    }

    void lineCountAndLineNumbers() {
        TScriptedPrompt prompt;
        SetUserPrompt(&prompt);
        TIniPadWindow pad;
        pad.Editor()->setText(QStringLiteral("a\nb\nc"));
        pad.findChild<QAction*>("ViewLineCount1")->trigger();
        QCOMPARE(QString::fromStdString(prompt.LastText()), QStringLiteral("Line Count: 3"));
        QAction* numbers = pad.findChild<QAction*>("ViewLineNumbers1");
        QVERIFY(numbers->isChecked());
        QVERIFY(pad.Editor()->marginWidth(0) > 0);
        numbers->trigger();
        QCOMPARE(pad.Editor()->marginWidth(0), 0);
    }
};

VELKO_GUI_TEST_MAIN(TestDataFiles)

#include "TestDataFiles.moc"
