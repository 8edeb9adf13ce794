// A stand-in for the psychrometric chart program in the tests.
//   FakeHumigraph --serve LOG   owns "Orvantis.Humigraph" on the session bus and writes each file
//                               name it is handed (OpenFile) as a line of LOG.
//   FakeHumigraph FILE...       started as the program: writes its arguments, one a line, to
//                               <its own path>.args.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QTimer>

class FakeChart : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Orvantis.Humigraph")
public:
    explicit FakeChart(QString log) : log_(std::move(log)) {}
public slots:
    void OpenFile(const QString& fileName) {
        QFile f(log_);
        if (f.open(QIODevice::Append)) f.write(fileName.toUtf8() + "\n");
    }

private:
    QString log_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--serve")) {
        FakeChart chart(args[1]);
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.registerObject("/Orvantis/Humigraph", &chart, QDBusConnection::ExportAllSlots) ||
            !bus.registerService("Orvantis.Humigraph"))
            return 2;
        // Never outlives its test.
        QTimer::singleShot(60000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    QFile f(app.applicationFilePath() + ".args");
    if (!f.open(QIODevice::WriteOnly)) return 1;
    for (const QString& a : args)
        f.write(a.toUtf8() + "\n");
    return 0;
}

#include "FakeHumigraph.moc"
