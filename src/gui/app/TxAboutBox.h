#pragma once
// The About box and the splash panel. Both show the core's TAboutContent: the About box with the
// data sources and licence texts, the web and help links, the check box that switches the splash
// on or off (written at once) and OK; the splash the same panel without buttons, links or data,
// with the comment "Loading...".

#include "app/TxAbout.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>
#include <string>

class QCheckBox;

namespace velko::gui {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // programBaseName: whose splash setting the check box writes.
    TAboutBox(const TAboutContent& content, std::string programBaseName, QWidget* parent = nullptr);
    QCheckBox* SplashCheck() const { return splashCheck_; }

private:
    std::string baseName_;
    QCheckBox* splashCheck_ = nullptr;
};

// Shows the About box of programBaseName, modal.
void ShowAboutBox(QWidget* parent, const std::string& programBaseName);

// The splash panel from the moment it is shown until start-up closes it.
class TSplashPanel {
public:
    explicit TSplashPanel(const std::string& programBaseName);
    ~TSplashPanel();
    TAboutBox& Panel() { return *panel_; }
    // Waits (with the event loop running, so the panel stays painted) until the panel has been
    // shown for its whole display time.
    void WaitForDisplayTime();
    void Close();

private:
    std::unique_ptr<TAboutBox> panel_;
    QElapsedTimer shown_;
};

} // namespace velko::gui
