#pragma once
// A fresh home folder for a window test process, so nothing touches the settings of the person
// running the tests, and the look the screenshots and key tests expect.

#include "files/TxFolders.h"
#include "files/TxSettings.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdlib>

namespace velko::guitest {

inline QTemporaryDir& TestHome() {
    static QTemporaryDir dir;
    return dir;
}

// Call before QApplication exists.
inline void PrepareEnvironment() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir& home = TestHome();
    const QByteArray h = home.path().toLocal8Bit();
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/.config");
    qputenv("XDG_DATA_HOME", h + "/.local/share");
    qputenv("XDG_DOCUMENTS_DIR", h + "/Documents");
    qputenv("XDG_DESKTOP_DIR", h + "/Desktop");
    QDir().mkpath(home.path() + "/Documents");
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    ResetSettings();
    ResetFolders();
}

// Call once QApplication exists.
inline void PrepareLook() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

} // namespace velko::guitest
