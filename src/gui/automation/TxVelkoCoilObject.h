#pragma once
// The bus side of one automation object: the adaptor generated from Velko.IVelkoCoil.xml reads and
// writes these properties and calls these slots, and each of them forwards to the TVelkoCoil the
// server keeps for this object's client. A member's exception becomes a D-Bus error carrying the
// member's message (see TxAutomationBus.h for the error names).

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace velko {

class TAutomationServer;
class TVelkoCoil;

class TVelkoCoilObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_PROPERTY(QString Model READ GetModel WRITE SetModel)
    Q_PROPERTY(double DBon READ GetDBon WRITE SetDBon)
    Q_PROPERTY(double WBon READ GetWBon WRITE SetWBon)
    Q_PROPERTY(double InletAirflow READ GetInletAirflow WRITE SetInletAirflow)
    Q_PROPERTY(double AirFaceVelocity READ GetAirFaceVelocity WRITE SetAirFaceVelocity)
    Q_PROPERTY(double CondTemp READ GetCondTemp WRITE SetCondTemp)
    Q_PROPERTY(double AirMassflow READ GetAirMassflow WRITE SetAirMassflow)
    Q_PROPERTY(double Qt READ GetQt)
    Q_PROPERTY(double Qs READ GetQs)
    Q_PROPERTY(double DBo READ GetDBo)
    Q_PROPERTY(double WBo READ GetWBo)
    Q_PROPERTY(int CalcState READ GetCalcState)

public:
    // released: asked to free this object (the owner's Release went through).
    TVelkoCoilObject(TAutomationServer& server, int id, std::function<void(int)> released,
                     QObject* parent = nullptr);
    int Id() const { return FId; }

    QString GetModel() const;
    void SetModel(const QString& value);
    double GetDBon() const;
    void SetDBon(double value);
    double GetWBon() const;
    void SetWBon(double value);
    double GetInletAirflow() const;
    void SetInletAirflow(double value);
    double GetAirFaceVelocity() const;
    void SetAirFaceVelocity(double value);
    double GetCondTemp() const;
    void SetCondTemp(double value);
    double GetAirMassflow() const;
    void SetAirMassflow(double value);
    double GetQt() const;
    double GetQs() const;
    double GetDBo() const;
    double GetWBo() const;
    int GetCalcState() const;

public slots:
    double Solve();
    void Release();

public:
    // The property access of the bus, with errors: Get, Set and GetAll of
    // org.freedesktop.DBus.Properties for Velko.IVelkoCoil.
    QVariant ReadProperty(const QString& interface, const QString& name);
    void WriteProperty(const QString& interface, const QString& name, const QVariant& value);
    QVariantMap ReadAllProperties(const QString& interface);

private:
    // Runs a member on the caller's own object; an exception or another client's call becomes
    // an error reply and the member answers `fallback`.
    template <class R, class F> R Call(F member, R fallback) const;

    bool CheckInterface(const QString& interface);
    bool CheckOwner() const;

    TAutomationServer& FServer;
    int FId;
    std::function<void(int)> FReleased;
};

// Takes org.freedesktop.DBus.Properties for the object. The bus library answers property access
// itself and drops the errors a property's accessor reports, so a put that is refused would look
// like success to the client; answered here, it comes back as the member's error.
class TVelkoCoilPropertiesAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.Properties")
    // The standard interface is listed by the bus library's own introspection already.
    Q_CLASSINFO("D-Bus Introspection", "")

public:
    explicit TVelkoCoilPropertiesAdaptor(TVelkoCoilObject* parent);

public slots:
    QDBusVariant Get(const QString& interface_name, const QString& property_name);
    void Set(const QString& interface_name, const QString& property_name,
             const QDBusVariant& value);
    QVariantMap GetAll(const QString& interface_name);

private:
    TVelkoCoilObject* FObject;
};

} // namespace velko
