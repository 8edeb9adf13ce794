#include "gui/app/QtDesignWindows.h"

#include "gui/report/TxReportWindow.h"
#include "gui/report/TxViewerWindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace velko::gui {

bool QtDesignWindows::Available(TDesignWindow window) const {
    switch (window) {
    case TDesignWindow::CoilEditor:
        return static_cast<bool>(CoilEditor);
    case TDesignWindow::PressureCalculator:
        return static_cast<bool>(PressureCalculator);
    case TDesignWindow::OnCoilAir:
        return static_cast<bool>(OnCoilAirEditor);
    case TDesignWindow::Viewer:
        return !Viewer.isNull();
    case TDesignWindow::Report:
        return !Report.isNull();
    case TDesignWindow::Calibrator:
        return static_cast<bool>(Calibrator);
    case TDesignWindow::Chart:
        return static_cast<bool>(Chart);
    case TDesignWindow::Help:
        return true;
    }
    return false;
}

int QtDesignWindows::EditCoilModel(TCondCoil& coil, double designDuty, std::string& modelName,
                                   std::string& makerName) {
    return CoilEditor ? CoilEditor(coil, designDuty, modelName, makerName) : mrCancel;
}

int QtDesignWindows::EditPressure(double& pressure) {
    return PressureCalculator ? PressureCalculator(pressure) : mrCancel;
}

int QtDesignWindows::EditOnCoilAir(double pressure, std::string& airText) {
    return OnCoilAirEditor ? OnCoilAirEditor(pressure, airText) : mrCancel;
}

void QtDesignWindows::ShowViewer(TRichReport& text) {
    if (Viewer) Viewer->ShowText(text);
}

void QtDesignWindows::SetReportVisible(bool visible) {
    if (!Report) return;
    if (visible) {
        if (const TRichReport* r = Report->Report()) Report->ShowReport(*r);
        Report->show();
        Report->raise();
    } else {
        Report->hide();
    }
}

bool QtDesignWindows::IsReportVisible() const {
    return Report && Report->isVisible();
}

int QtDesignWindows::ShowCalibrator(TCalibrateForm& calibrator) {
    return Calibrator ? Calibrator(calibrator) : mrCancel;
}

void QtDesignWindows::ShowChart(TDataChart& chart) {
    if (Chart) Chart(chart);
}

void QtDesignWindows::OpenHelp(const std::string& fileName) {
    if (OpenFile) {
        OpenFile(fileName);
        return;
    }
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QFileInfo(QString::fromStdString(fileName)).absoluteFilePath()));
}

void QtDesignWindows::EditorUnitsChanged() {
    if (EditorUnits) EditorUnits();
}

} // namespace velko::gui
