// Writes a PNG of every registered window state (shots/*.cpp) and an index.html beside them, and
// fails when a visible control of a captured window has no accessible name.

#include "shots/ShotRegistry.h"

#include <QAccessible>
#include <QCursor>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace velko::guitest {

std::vector<TShot>& ShotRegistry() {
    static std::vector<TShot> shots;
    return shots;
}

QString ShotFolder() {
    const QByteArray dir = qgetenv("VELKO_SCREENSHOT_DIR");
    return dir.isEmpty() ? Home() + QStringLiteral("/screenshots") : QString::fromLocal8Bit(dir);
}

void TShotContext::Capture(QWidget* window) {
    if (!window) {
        problems_ << name_ + QStringLiteral(": nothing to capture");
        return;
    }
    if (!window->isVisible()) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) problems_ << name_ + QStringLiteral(": not exposed");
    }
    // The pointer off the window, so no button shows its hover frame.
    QCursor::setPos(window->mapToGlobal(QPoint(window->width() + 40, window->height() + 40)));
    QCoreApplication::processEvents();
    QPixmap shot = window->grab();
    // A pop-up is a window of its own; draw it where it stands over the window.
    if (QWidget* popup = QApplication::activePopupWidget(); popup && popup != window) {
        const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
        const QPixmap p = popup->grab();
        const QRect need = QRect(QPoint(0, 0), shot.deviceIndependentSize().toSize())
                               .united(QRect(at, p.deviceIndependentSize().toSize()));
        QPixmap canvas(need.size() * shot.devicePixelRatio());
        canvas.setDevicePixelRatio(shot.devicePixelRatio());
        canvas.fill(QColor(0xd0, 0xd0, 0xd0));
        QPainter painter(&canvas);
        painter.drawPixmap(0, 0, shot);
        painter.drawPixmap(at, p);
        painter.end();
        shot = canvas;
        for (const QString& m : UnnamedControls(popup))
            problems_ << name_ + QStringLiteral(": pop-up control without a name: ") + m;
    }
    for (const QString& m : UnnamedControls(window))
        problems_ << name_ + QStringLiteral(": control without a name: ") + m;
    const QString file = name_ + (files_.isEmpty() ? QString() : QStringLiteral("-%1").arg(files_.size() + 1)) +
                         QStringLiteral(".png");
    QDir().mkpath(ShotFolder());
    if (!shot.save(ShotFolder() + QChar('/') + file)) problems_ << name_ + QStringLiteral(": cannot write ") + file;
    files_ << file;
}

} // namespace velko::guitest

using namespace velko::guitest;

class TestScreenshots : public QObject {
    Q_OBJECT
private slots:
    void everyWindowState();
};

void TestScreenshots::everyWindowState() {
    std::vector<TShot> shots = ShotRegistry();
    std::sort(shots.begin(), shots.end(),
              [](const TShot& a, const TShot& b) { return qstrcmp(a.Name, b.Name) < 0; });
    QVERIFY(!shots.empty());
    QStringList problems, written;
    for (const TShot& shot : shots) {
        TGuiSession session;
        TShotContext ctx(session, QString::fromUtf8(shot.Name));
        shot.Func(ctx);
        if (QTest::currentTestFailed()) return;
        if (ctx.Files().isEmpty()) problems << ctx.Name() + QStringLiteral(": captured nothing");
        problems << ctx.Problems();
        written << ctx.Files();
        if (QWidget* w = QApplication::activePopupWidget()) w->close();
    }
    QFile index(ShotFolder() + QStringLiteral("/shots.txt"));
    if (index.open(QIODevice::WriteOnly | QIODevice::Truncate)) index.write(written.join('\n').toUtf8());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

VELKO_GUI_TEST_MAIN(TestScreenshots)
#include "TestScreenshots.moc"
