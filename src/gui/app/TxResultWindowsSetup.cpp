#include "gui/app/TxResultWindowsSetup.h"

#include "gui/app/QtDesignWindows.h"
#include "gui/app/TxCalibrateWindow.h"
#include "gui/app/TxDataChartWindow.h"
#include "gui/report/TxReportCommands.h"
#include "gui/report/TxReportWindow.h"

#include "app/TxFormPlacement.h"
#include "app/TxVelkoCoilDlg.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace velko::gui {

namespace {

TScreenSize ScreenSize() {
    QSize screen(1920, 1080);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry().size();
    return {screen.width(), screen.height()};
}

// The data chart keeps its place and size between uses and runs (section "DataChart").
void RestoreChartPlacement(QWidget& w) {
    TFormPlacement p;
    p.Rect = {w.x(), w.y(), w.width(), w.height()};
    if (RestoreFormPlacement(ProgramSettingsKey(), "DataChart", p, false, true, ScreenSize())) {
        w.move(p.Rect.Left, p.Rect.Top);
        if (p.Rect.Width > 0 && p.Rect.Height > 0) w.resize(p.Rect.Width, p.Rect.Height);
    }
}

void SaveChartPlacement(const QWidget& w) {
    TFormPlacement p;
    p.Rect = {w.x(), w.y(), w.width(), w.height()};
    p.Visible = false;
    p.WinState = w.isMaximized() ? wsMaximized : wsNormal;
    SaveFormPlacement(ProgramSettingsKey(), "DataChart", p);
}

} // namespace

TCalibrateWindow* CalibratorWindow(QWidget* owner) {
    return owner ? owner->findChild<TCalibrateWindow*>(QStringLiteral("CalibrateForm")) : nullptr;
}

TDataChartWindow* DataChartWindow(QWidget* owner) {
    return owner ? owner->findChild<TDataChartWindow*>(QStringLiteral("DataChart")) : nullptr;
}

void InstallResultWindows(QtDesignWindows& windows, QWidget* owner, TVelkoForm& design) {
    QPointer<TCalibrateWindow> calibrator = new TCalibrateWindow(owner);
    windows.Calibrator = [calibrator](TCalibrateForm& form) {
        return calibrator ? calibrator->ShowCalibrator(form) : mrCancel;
    };

    QPointer<TDataChartWindow> chart = new TDataChartWindow(owner);
    chart->Clipboard = design.Services.Clipboard;
    RestoreChartPlacement(*chart);
    windows.Chart = [chart](TDataChart& data) {
        if (!chart) return;
        chart->ShowChart(data);
        SaveChartPlacement(*chart);
    };

    if (windows.Report) {
        const QString title = QCoreApplication::applicationName().isEmpty()
                                  ? QStringLiteral("Velko")
                                  : QCoreApplication::applicationName();
        InstallReportCommands(*windows.Report, design.Report(), title);
    }
}

} // namespace velko::gui
