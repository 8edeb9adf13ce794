#include "TxAutomationBus.h"

#include "TxVelkoCoilFactory.h"
#include "TxVelkoCoilObject.h"
#include "app/TxAutomationServer.h"
#include "files/TxErrors.h"
#include "ivelkocoil_adaptor.h"
#include "velkocoil_adaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace velko {

QString ErrorNameFor(const std::exception& e) {
    if (dynamic_cast<const EMathError*>(&e) || dynamic_cast<const EConvertError*>(&e))
        return kErrorInvalidValue;
    return kErrorFailed;
}

TVelkoCoilFactory::TVelkoCoilFactory(TAutomationBus& bus, QObject* parent)
    : QObject(parent), FBus(bus) {
    new VelkoCoilAdaptor(this);
}

QDBusObjectPath TVelkoCoilFactory::Create() {
    try {
        return FBus.CreateFor(calledFromDBus() ? message().service() : QString());
    } catch (const std::exception& e) {
        if (calledFromDBus()) sendErrorReply(kErrorNotReady, QString::fromStdString(e.what()));
        return QDBusObjectPath("/");
    }
}

TAutomationBus::TAutomationBus(TAutomationServer& server, const QDBusConnection& connection,
                               QObject* parent)
    : QObject(parent), FServer(server), FConnection(connection),
      FWatcher(QString(), connection, QDBusServiceWatcher::WatchForUnregistration) {
    connect(&FWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &TAutomationBus::ClientLeft);
}

TAutomationBus::~TAutomationBus() {
    if (FOwnsName) FConnection.unregisterService(kVelkoBusName);
    FConnection.unregisterObject(kVelkoFactoryPath);
    for (const auto& [id, object] : FObjects) {
        FConnection.unregisterObject(QString(kVelkoObjectPathPrefix) + QString::number(id));
        delete object;
    }
}

bool TAutomationBus::Start(QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!FConnection.isConnected())
        return fail(QStringLiteral("The session bus cannot be reached: %1")
                        .arg(FConnection.lastError().message()));
    if (!FFactory) {
        FFactory = new TVelkoCoilFactory(*this, this);
        if (!FConnection.registerObject(kVelkoFactoryPath, FFactory,
                                        QDBusConnection::ExportAdaptors))
            return fail(QStringLiteral("The automation object cannot be put on the bus."));
    }
    if (!FConnection.registerService(kVelkoBusName))
        return fail(QStringLiteral("The bus name %1 is held by another program.")
                        .arg(QString::fromLatin1(kVelkoBusName)));
    FOwnsName = true;
    return true;
}

QDBusObjectPath TAutomationBus::CreateFor(const QString& client) {
    const int id = FServer.CreateObject(client.toStdString());
    auto* object = new TVelkoCoilObject(FServer, id, [this](int released) { Forget(released); });
    new IVelkoCoilAdaptor(object);
    new TVelkoCoilPropertiesAdaptor(object);
    const QString path = QString(kVelkoObjectPathPrefix) + QString::number(id);
    FConnection.registerObject(path, object, QDBusConnection::ExportAdaptors);
    FObjects[id] = object;
    if (!client.isEmpty() && !FWatcher.watchedServices().contains(client)) {
        FWatcher.addWatchedService(client);
        // A client that left before the watch was in place would never be reported.
        if (FConnection.interface() && !FConnection.interface()->isServiceRegistered(client))
            QMetaObject::invokeMethod(
                this, [this, client] { ClientLeft(client); }, Qt::QueuedConnection);
    }
    return QDBusObjectPath(path);
}

void TAutomationBus::Forget(int id) {
    const auto it = FObjects.find(id);
    if (it == FObjects.end()) return;
    TVelkoCoilObject* object = it->second;
    FObjects.erase(it);
    FConnection.unregisterObject(QString(kVelkoObjectPathPrefix) + QString::number(id));
    const std::string owner = FServer.Owner(id);
    // The object is still answering the call that released it; it goes when that call is done.
    object->deleteLater();
    FServer.Release(id, owner);
    if (FServer.ObjectsOf(owner).empty())
        FWatcher.removeWatchedService(QString::fromStdString(owner));
}

void TAutomationBus::ClientLeft(const QString& client) {
    const std::string name = client.toStdString();
    FWatcher.removeWatchedService(client);
    for (int id : FServer.ObjectsOf(name)) {
        const auto it = FObjects.find(id);
        if (it == FObjects.end()) continue;
        FConnection.unregisterObject(QString(kVelkoObjectPathPrefix) + QString::number(id));
        it->second->deleteLater();
        FObjects.erase(it);
    }
    FServer.ClientGone(name);
}

} // namespace velko
