#include "gui/app/TxHumigraphLink.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QStringList>

namespace velko::gui {

bool HumigraphHandOver(const std::string& fileName) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon || !daemon->isServiceRegistered(QString::fromLatin1(kHumigraphService)).value())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kHumigraphService), QString::fromLatin1(kHumigraphPath),
        QString::fromLatin1(kHumigraphInterface), QString::fromLatin1(kHumigraphMethod));
    call << QString::fromStdString(fileName);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kHumigraphTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool HumigraphStart(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), args);
}

bool QtHumigraphProgram::HandOver(const std::string&, const std::string& fileName) {
    return HumigraphHandOver(fileName);
}

bool QtHumigraphProgram::Start(const std::string& program,
                               const std::vector<std::string>& arguments) {
    return HumigraphStart(program, arguments);
}

} // namespace velko::gui
