#pragma once
// The automation server on the session bus. It owns the well-known name Velko.VelkoCoil, the
// factory object /Velko/VelkoCoil and one bus object per created automation object
// (/Velko/VelkoCoil/<n>), and watches the clients that hold objects: a client that leaves the bus
// without Release has its objects freed. Every decision (who may use or free an object, when the
// program ends, what the user is asked) is the core's TAutomationServer; this class only carries
// the messages.
//
// Errors a client can get (the message is the failing member's own text):
//   Velko.Error.InvalidValue  a value that is no finite number, or a text that is no coil model;
//                             the design is left as it was
//   Velko.Error.Failed        any other failure inside a member
//   Velko.Error.AccessDenied  the object belongs to another client
//   Velko.Error.NotReady      Create before the design window exists
// A released object's path answers org.freedesktop.DBus.Error.UnknownObject.

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

#include <exception>
#include <map>

namespace velko {

class TAutomationServer;
class TVelkoCoilFactory;
class TVelkoCoilObject;

inline constexpr const char* kErrorInvalidValue = "Velko.Error.InvalidValue";
inline constexpr const char* kErrorFailed = "Velko.Error.Failed";
inline constexpr const char* kErrorAccessDenied = "Velko.Error.AccessDenied";
inline constexpr const char* kErrorNotReady = "Velko.Error.NotReady";

// The error name for an exception a member raised.
QString ErrorNameFor(const std::exception& e);

class TAutomationBus : public QObject {
    Q_OBJECT
public:
    TAutomationBus(TAutomationServer& server, const QDBusConnection& connection,
                   QObject* parent = nullptr);
    ~TAutomationBus() override;

    // Puts the factory on the bus and takes the well-known name. False with the reason when the
    // bus cannot be reached or another program holds the name.
    bool Start(QString* error = nullptr);

    TAutomationServer& Server() { return FServer; }
    // Creates an object for client and puts it on the bus; throws what the server throws.
    QDBusObjectPath CreateFor(const QString& client);

private:
    void Forget(int id);
    void ClientLeft(const QString& client);

    TAutomationServer& FServer;
    QDBusConnection FConnection;
    QDBusServiceWatcher FWatcher;
    TVelkoCoilFactory* FFactory = nullptr;
    std::map<int, TVelkoCoilObject*> FObjects;
    bool FOwnsName = false;
};

} // namespace velko
