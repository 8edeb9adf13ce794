#pragma once
// The windows that read and tune a solved design join it here: the coil calibrator, the data
// chart and the report window's commands (print, setup, font, e-mail).

class QWidget;

namespace velko {
class TVelkoForm;
}

namespace velko::gui {

class QtDesignWindows;
class TCalibrateWindow;
class TDataChartWindow;

void InstallResultWindows(QtDesignWindows& windows, QWidget* owner, TVelkoForm& design);

// The windows made by InstallResultWindows (children of the owner), for tests and screenshots.
TCalibrateWindow* CalibratorWindow(QWidget* owner);
TDataChartWindow* DataChartWindow(QWidget* owner);

} // namespace velko::gui
