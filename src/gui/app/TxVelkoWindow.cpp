#include "gui/app/TxVelkoWindow.h"

#include "gui/app/TxChecksIndicator.h"

#include "gui/controls/TxEntryGridView.h"
#include "gui/report/TxReportWindow.h"
#include "gui/report/TxViewerWindow.h"

#include "VelkoVersion.h"
#include "app/TxAutomationServer.h"
#include "files/TxUserPrompt.h"

#include <QCloseEvent>
#include <QLayout>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

namespace velko::gui {

TVelkoWindow::TVelkoWindow(TVelkoForm& design, QtDesignWindows& windows, QWidget* parent)
    : TTechFormView(design, QString::fromStdString(design.FormName), parent), design_(design),
      windows_(windows) {
    setWindowTitle(QString::fromStdString(design.WindowCaption));
    setWindowIcon(QIcon(QStringLiteral(":/velko/velko.svg")));

    // The document window's buttons: Paste, Print, Accept and Cancel are not used here; the About
    // command sits in the Help drop-down.
    for (const char* hidden : {"PasteAction", "PrintAction", "AcceptAction", "CancelAction",
                               "AboutAction"})
        SetActionVisible(QString::fromUtf8(hidden), false);
    SetActionVisible(QStringLiteral("ResetAction"), true);
    Action(QStringLiteral("ResetAction"))->setToolTip(QStringLiteral("Set Imperial or Metric Units"));
    Action(QStringLiteral("ResetAction"))->setIconText(QStringLiteral("&Units"));
    Action(QStringLiteral("CopyAction"))->setToolTip(QStringLiteral("Copy result to clipboard"));

    unitsMenu_ = new QMenu(this);
    unitsMenu_->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* metric = unitsMenu_->addAction(QStringLiteral("&Metric"));
    metric->setObjectName(QStringLiteral("Metric1"));
    QAction* imperial = unitsMenu_->addAction(QStringLiteral("&Imperial"));
    imperial->setObjectName(QStringLiteral("Imperial1"));
    connect(metric, &QAction::triggered, this, [this] {
        design_.Metric1Click();
        AfterCommand();
    });
    connect(imperial, &QAction::triggered, this, [this] {
        design_.Imperial1Click();
        AfterCommand();
    });
    if (QToolButton* b = Button(QStringLiteral("ButtonReset"))) {
        b->setMenu(unitsMenu_);
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }

    helpMenu_ = new QMenu(this);
    helpMenu_->setObjectName(QStringLiteral("HelpMenu"));
    QAction* help = helpMenu_->addAction(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help1"));
    connect(help, &QAction::triggered, this, [this] {
        design_.HelpActionExecute();
        AfterCommand();
    });
    helpMenu_->addSeparator();
    QAction* about = helpMenu_->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("About1"));
    connect(about, &QAction::triggered, this, [this] { ShowAbout(); });
    if (QToolButton* b = Button(QStringLiteral("ButtonHelp"))) {
        b->setMenu(helpMenu_);
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    design_.OnAbout = [this] { ShowAbout(); };

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    AddPopupItem(QStringLiteral("SetIdealFlows1"), QStringLiteral("Typical Airconditioning Conditions"),
                 [this] { design_.SetIdealFlows1Click(); });
    AddPopupItem(QStringLiteral("PlotprocessonHumigraph1"), QStringLiteral("Plot process on Humigraph"),
                 [this] { design_.PlotprocessonHumigraph1Click(); });
    AddPopupItem(QStringLiteral("Diagnostics1"), QStringLiteral("Diagnostics"),
                 [this] { design_.Diagnostics1Click(); });
    AddPopupItem(QStringLiteral("ViewCoilDetails"), QStringLiteral("Manufacturing Report"),
                 [this] { design_.ViewCoilDetailsClick(); });
    AddPopupItem(QStringLiteral("CalibrateCoil1"), QStringLiteral("Calibrate Coil Performance"),
                 [this] { design_.CalibrateCoil1Click(); });
    AddPopupItem(QStringLiteral("Stepbystepsimulation1"), QStringLiteral("Step-by-Step Simulation"),
                 [this] { design_.Stepbystepsimulation1Click(); });
    AddPopupItem(QStringLiteral("Clipscreen1"), QStringLiteral("Clip screen"),
                 [this] { ClipScreen(); });
    SetGridPopup(popup_);

    // The engineering check: below the report's footer and as a status-bar indicator.
    design_.ReportFindings = true;
    checks_ = new TChecksIndicator(this);
    statusBar()->addPermanentWidget(checks_);

    report_ = new TReportWindow(this);
    viewer_ = new TViewerWindow(this);
    windows_.Report = report_;
    windows_.Viewer = viewer_;
    report_->OnRefresh = [this] {
        design_.SafeRefreshReport();
        report_->ShowReport(design_.Report());
    };
    report_->ShowReport(design_.Report(), true);

    GridView()->PropertyEditorAvailable = [this](int row) {
        switch (row) {
        case vrModel:
            return windows_.Available(TDesignWindow::CoilEditor);
        case vrBarometer:
            return windows_.Available(TDesignWindow::PressureCalculator);
        case vrOnCoil:
            return windows_.Available(TDesignWindow::OnCoilAir);
        default:
            return true;
        }
    };
    design_.FOnChange = [this] { AfterCommand(); };
    design_.FOnUnitChange = [this](int) { AfterCommand(); };

    // The placement the design read at creation; the first run is sized by Align instead.
    if (!design_.FirstRun()) {
        TFormPlacement p{design_.Placement, design_.PlacementVisible, design_.WinState};
        ApplyPlacement(p);
    } else {
        resize(sizeHint());
    }
    UpdateCommands();
    AfterCommand();
}

TVelkoWindow::~TVelkoWindow() {
    design_.FOnChange = nullptr;
    design_.FOnUnitChange = nullptr;
    design_.OnAbout = nullptr;
    windows_.Report = nullptr;
    windows_.Viewer = nullptr;
}

QAction* TVelkoWindow::AddPopupItem(const QString& name, const QString& caption,
                                    std::function<void()> command) {
    QAction* a = popup_->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, command] {
        command();
        AfterCommand();
    });
    return a;
}

void TVelkoWindow::UpdateCommands() {
    auto enable = [this](const char* name, bool on) {
        if (QAction* a = popup_->findChild<QAction*>(QString::fromUtf8(name)))
            a->setEnabled(on);
        for (QAction* a : popup_->actions())
            if (a->objectName() == QLatin1String(name)) a->setEnabled(on);
    };
    // Shown to everyone: the calibration is part of rating a coil against a measured one, so the
    // command is always there, and usable once its window exists.
    enable("CalibrateCoil1", windows_.Available(TDesignWindow::Calibrator));
    enable("Stepbystepsimulation1", windows_.Available(TDesignWindow::Chart));
    enable("Diagnostics1", windows_.Available(TDesignWindow::Viewer));
    enable("ViewCoilDetails", windows_.Available(TDesignWindow::Viewer));
    GridView()->viewport()->update();
}

void TVelkoWindow::RunAction(const QString& name) {
    if (name == QLatin1String("ResetAction")) {
        // The Units menu at the mouse, as the button's own arrow does.
        design_.CommitEdit();
        unitsMenu_->popup(QCursor::pos());
        return;
    }
    if (name == QLatin1String("AboutAction")) {
        ShowAbout();
        return;
    }
    TTechFormView::RunAction(name);
}

void TVelkoWindow::AfterCommand() {
    TTechFormView::AfterCommand();
    if (checks_) checks_->Show(design_.Findings(), design_.Solved());
    if (report_) {
        report_->setWindowTitle(QString::fromStdString(
            design_.ReportCaption.empty() ? std::string("Report") : design_.ReportCaption));
        report_->ShowReport(design_.Report());
    }
}

void TVelkoWindow::ShowAbout() {
    if (OnAbout) {
        OnAbout(this);
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("About Velko"),
                    QStringLiteral("%1 %2\n%3")
                        .arg(QStringLiteral(VELKO_PRODUCT_NAME),
                             QString::fromStdString(design_.FileVersion),
                             QString::fromStdString(design_.AboutDescription)),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("AboutBoxDlg1"));
    box.setIconPixmap(QIcon(QStringLiteral(":/velko/velko.svg")).pixmap(48, 48));
    box.exec();
}

void TVelkoWindow::FirstActivation() {
    if (activated_) return;
    activated_ = true;
    design_.FormActivate();
    // Start on the first value, so typing edits it at once.
    if (design_.Grid.Col() == 0) design_.Grid.SelectCell(1, design_.Grid.Row());
    report_->RestorePlacement();
    if (design_.FirstRun()) {
        // Measured on the laid-out window.
        if (layout()) layout()->activate();
        Align();
    }
    AfterCommand();
}

void TVelkoWindow::showEvent(QShowEvent* e) {
    TTechFormView::showEvent(e);
    FirstActivation();
}

void TVelkoWindow::changeEvent(QEvent* e) {
    TTechFormView::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && activated_) {
        design_.FormActivate();
        AfterCommand();
    }
}

void TVelkoWindow::closeEvent(QCloseEvent* e) {
    if (closed_) {
        e->accept();
        return;
    }
    // While automation clients hold objects the user is asked first (the server's closing check).
    if (TAutomationServer* server = AutomationServer(); server && !server->CanClose(UserPrompt())) {
        e->ignore();
        return;
    }
    if (!design_.FormCloseQuery()) {
        AfterCommand();
        e->ignore();
        return;
    }
    const TFormPlacement p = CurrentPlacement();
    design_.Placement = p.Rect;
    design_.PlacementVisible = p.Visible;
    design_.WinState = p.WinState;
    design_.FormClose();
    report_->SavePlacement();
    report_->hide();
    closed_ = true;
    e->accept();
}

} // namespace velko::gui
