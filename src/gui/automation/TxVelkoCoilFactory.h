#pragma once
// The factory object on the bus (/Velko/VelkoCoil): Create gives the calling client an automation
// object of its own. The adaptor generated from Velko.VelkoCoil.xml calls Create.

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>

namespace velko {

class TAutomationBus;

class TVelkoCoilFactory : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    explicit TVelkoCoilFactory(TAutomationBus& bus, QObject* parent = nullptr);

public slots:
    QDBusObjectPath Create();

private:
    TAutomationBus& FBus;
};

} // namespace velko
