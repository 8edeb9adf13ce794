#include "TxVelkoCoilObject.h"

#include "TxAutomationBus.h"
#include "app/TxAutomationServer.h"
#include "app/VelkoIntf.h"
#include "files/TxErrors.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaProperty>

#include <exception>

namespace velko {

TVelkoCoilObject::TVelkoCoilObject(TAutomationServer& server, int id,
                                   std::function<void(int)> released, QObject* parent)
    : QObject(parent), FServer(server), FId(id), FReleased(std::move(released)) {}

bool TVelkoCoilObject::CheckOwner() const {
    if (!calledFromDBus()) return true;
    if (FServer.Find(FId, message().service().toStdString())) return true;
    sendErrorReply(kErrorAccessDenied, "This object belongs to another client.");
    return false;
}

bool TVelkoCoilObject::CheckInterface(const QString& interface) {
    if (interface.isEmpty() || interface == QLatin1String(kVelkoBusInterface)) return true;
    if (calledFromDBus())
        sendErrorReply(QDBusError::UnknownInterface,
                       QStringLiteral("No interface %1 on this object.").arg(interface));
    return false;
}

QVariant TVelkoCoilObject::ReadProperty(const QString& interface, const QString& name) {
    if (!CheckInterface(interface) || !CheckOwner()) return QVariant();
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index < meta->propertyOffset()) {
        sendErrorReply(QDBusError::UnknownProperty, QStringLiteral("No property %1.").arg(name));
        return QVariant();
    }
    return meta->property(index).read(this);
}

void TVelkoCoilObject::WriteProperty(const QString& interface, const QString& name,
                                     const QVariant& value) {
    if (!CheckInterface(interface) || !CheckOwner()) return;
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index < meta->propertyOffset()) {
        sendErrorReply(QDBusError::UnknownProperty, QStringLiteral("No property %1.").arg(name));
        return;
    }
    const QMetaProperty property = meta->property(index);
    if (!property.isWritable()) {
        sendErrorReply(QDBusError::PropertyReadOnly,
                       QStringLiteral("Property %1 is read-only.").arg(name));
        return;
    }
    // Numbers come as doubles; any other bus number is taken too, but no text for a number.
    QVariant converted = value;
    const bool isText = value.metaType().id() == QMetaType::QString;
    const bool wantText = property.metaType().id() == QMetaType::QString;
    if (isText != wantText || !converted.convert(property.metaType())) {
        sendErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("Property %1 takes a %2.")
                .arg(name, wantText ? QStringLiteral("string") : QStringLiteral("double")));
        return;
    }
    property.write(this, converted);
}

QVariantMap TVelkoCoilObject::ReadAllProperties(const QString& interface) {
    QVariantMap all;
    if (!CheckInterface(interface) || !CheckOwner()) return all;
    const QMetaObject* meta = metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        all.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(this));
        // A member that failed has answered with its error already.
        if (calledFromDBus() && isDelayedReply()) return QVariantMap();
    }
    return all;
}

TVelkoCoilPropertiesAdaptor::TVelkoCoilPropertiesAdaptor(TVelkoCoilObject* parent)
    : QDBusAbstractAdaptor(parent), FObject(parent) {}

QDBusVariant TVelkoCoilPropertiesAdaptor::Get(const QString& interface_name,
                                              const QString& property_name) {
    return QDBusVariant(FObject->ReadProperty(interface_name, property_name));
}

void TVelkoCoilPropertiesAdaptor::Set(const QString& interface_name, const QString& property_name,
                                      const QDBusVariant& value) {
    FObject->WriteProperty(interface_name, property_name, value.variant());
}

QVariantMap TVelkoCoilPropertiesAdaptor::GetAll(const QString& interface_name) {
    return FObject->ReadAllProperties(interface_name);
}

template <class R, class F> R TVelkoCoilObject::Call(F member, R fallback) const {
    // Outside a bus call (an in-process caller) there is no client to check.
    const std::string client =
        calledFromDBus() ? message().service().toStdString() : FServer.Owner(FId);
    TVelkoCoil* coil = FServer.Find(FId, client);
    if (!coil) {
        if (calledFromDBus())
            sendErrorReply(kErrorAccessDenied, "This object belongs to another client.");
        return fallback;
    }
    try {
        return member(*coil);
    } catch (const std::exception& e) {
        if (calledFromDBus()) sendErrorReply(ErrorNameFor(e), QString::fromStdString(e.what()));
        return fallback;
    }
}

#define VELKO_GET(Name, Type)                                                                      \
    Type TVelkoCoilObject::Get##Name() const {                                                     \
        return Call<Type>([](TVelkoCoil& c) { return static_cast<Type>(c.Get##Name()); }, Type()); \
    }
#define VELKO_PUT(Name)                                                                            \
    void TVelkoCoilObject::Set##Name(double value) {                                               \
        Call<bool>(                                                                                \
            [value](TVelkoCoil& c) {                                                               \
                c.Set##Name(value);                                                                \
                return true;                                                                       \
            },                                                                                     \
            false);                                                                                \
    }

VELKO_GET(DBon, double)
VELKO_PUT(DBon)
VELKO_GET(WBon, double)
VELKO_PUT(WBon)
VELKO_GET(InletAirflow, double)
VELKO_PUT(InletAirflow)
VELKO_GET(AirFaceVelocity, double)
VELKO_PUT(AirFaceVelocity)
VELKO_GET(CondTemp, double)
VELKO_PUT(CondTemp)
VELKO_GET(AirMassflow, double)
VELKO_PUT(AirMassflow)
VELKO_GET(Qt, double)
VELKO_GET(Qs, double)
VELKO_GET(DBo, double)
VELKO_GET(WBo, double)
VELKO_GET(CalcState, int)

#undef VELKO_GET
#undef VELKO_PUT

QString TVelkoCoilObject::GetModel() const {
    return Call<QString>([](TVelkoCoil& c) { return QString::fromStdString(c.GetModel()); },
                         QString());
}

void TVelkoCoilObject::SetModel(const QString& value) {
    Call<bool>(
        [&value](TVelkoCoil& c) {
            c.SetModel(value.toStdString());
            return true;
        },
        false);
}

double TVelkoCoilObject::Solve() {
    return Call<double>([](TVelkoCoil& c) { return c.Solve(); }, 0.0);
}

void TVelkoCoilObject::Release() {
    const std::string client =
        calledFromDBus() ? message().service().toStdString() : FServer.Owner(FId);
    if (FServer.Owner(FId) != client) {
        if (calledFromDBus())
            sendErrorReply(kErrorAccessDenied, "This object belongs to another client.");
        return;
    }
    // The reply goes out before the object leaves the bus (the owner frees it later).
    if (FReleased) FReleased(FId);
}

} // namespace velko
