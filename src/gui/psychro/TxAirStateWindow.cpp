#include "gui/psychro/TxAirStateWindow.h"

#include "gui/app/QtDesignWindows.h"
#include "gui/app/QtServices.h"
#include "gui/controls/TxEntryGridView.h"
#include "gui/psychro/TxAltBaromWindow.h"

#include "app/TxVelkoCoilDlg.h"
#include "files/TxFolders.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QLayout>
#include <QStatusBar>
#include <QToolButton>
#include <QToolBar>

namespace velko::gui {

namespace {

QPointer<QObject> gHolder;
TPsychroWindows* gWindows = nullptr;

// Owns the process's psychrometric windows for as long as the design window lives.
class THolder : public QObject {
public:
    THolder(QWidget* owner, TVelkoForm& design) : QObject(owner), Windows(owner, design) {}
    ~THolder() override {
        if (gWindows == &Windows) gWindows = nullptr;
    }
    TPsychroWindows Windows;
};

} // namespace

TAirStateWindow::TAirStateWindow(TAirStateBox& box, QWidget* parent)
    : TTechFormView(box, QStringLiteral("AirStateBox"), parent), box_(box) {
    setWindowTitle(Q(box.Caption));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A tool window that stays above the design and has no close box: it is left through
    // Accept or Cancel, so an invalid state is never carried away unnoticed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   (box.StayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowType(0)));
    if (box.IsModal) setWindowModality(Qt::ApplicationModal);

    for (const char* hidden : {"SolveAction", "PrintAction", "ResetAction", "AboutAction"})
        SetActionVisible(QString::fromUtf8(hidden), false);
    SetActionVisible(QStringLiteral("CancelAction"), box.IsModal);
    const struct {
        const char* Name;
        const char* Hint;
    } hints[] = {{"OpenAction", "Load air state"},
                 {"SaveAction", "Save air state"},
                 {"CopyAction", "Copy db/wb to clipboard"},
                 {"ViewAction", "Copy table to clipboard"},
                 {"AcceptAction", "Accept"},
                 {"CancelAction", "Cancel"}};
    for (const auto& h : hints)
        if (QAction* a = Action(QString::fromUtf8(h.Name))) a->setToolTip(QString::fromUtf8(h.Hint));
    // So small a window shows its commands by their pictures; only Cancel and Accept, which
    // end it, keep their words.
    ToolBar(0)->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char* name : {"AlignAction", "HelpAction"})
        if (auto* b = qobject_cast<QToolButton*>(
                ToolBar(1)->widgetForAction(Action(QString::fromUtf8(name)))))
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // One status panel: the state's validity.
    statusBar()->removeWidget(StatusPanel(0));
    statusBar()->addWidget(StatusPanel(0), 1);
    StatusPanel(0)->show();
    StatusPanel(1)->hide();
    StatusPanel(2)->hide();

    GridView()->CellMarked = [this](int col, int row) {
        return col == 1 && row >= 1 && box_.IsRowMarked(row);
    };
    // Align once, then the dialog's size; never so small that a row or a command is cut off.
    Align();
    const QSize aligned = size();
    const int barWidth =
        std::max(ToolBar(0)->sizeHint().width(), ToolBar(1)->sizeHint().width()) + 4;
    resize(std::max({box.Bounds.Width, barWidth, aligned.width()}),
           std::max(box.Bounds.Height, aligned.height()));
    move(box.Bounds.Left, box.Bounds.Top);
}

int TAirStateWindow::Run() {
    box_.Activate();
    AfterCommand();
    show();
    // A window wider than its cells gives the rest to the units column, so no empty band shows.
    if (QLayout* l = layout()) l->activate();
    const int spare = GridView()->viewport()->width() - GridView()->ContentWidth();
    if (spare > 0) {
        std::vector<int> widths = box_.Grid.ColWidths();
        if (widths.size() == 3) {
            widths[2] += spare;
            box_.Grid.SetColWidths(widths);
        }
    }
    raise();
    activateWindow();
    if (!box_.IsModal) return 0;
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
    return box_.ModalResult == 1 ? 1 : 2;
}

void TAirStateWindow::AfterCommand() {
    TTechFormView::AfterCommand();
    setWindowTitle(Q(box_.Caption));
}

void TAirStateWindow::RunAction(const QString& name) {
    try {
        TTechFormView::RunAction(name);
    } catch (const std::exception& e) {
        // Write errors of a save and a clipboard text that is no air state end here, as in
        // every other command of the program.
        UserPrompt().Message(e.what(), TPromptKind::Error);
    }
    if ((name == QLatin1String("AcceptAction") || name == QLatin1String("CancelAction")) &&
        box_.ModalResult != 0)
        close();
}

void TAirStateWindow::changeEvent(QEvent* e) {
    TTechFormView::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || closing_) return;
    if (isActiveWindow())
        box_.Activate();
    else
        box_.FocusLost();
    AfterCommand();
}

void TAirStateWindow::closeEvent(QCloseEvent* e) {
    closing_ = true;
    if (box_.ModalResult == 0) box_.ModalResult = 2;
    box_.Bounds = {pos().x(), pos().y(), width(), height()};
    box_.Close();
    TTechFormView::closeEvent(e);
    if (loop_) loop_->quit();
}

// ---- the design's windows ------------------------------------------------------------------

TPsychroWindows::TPsychroWindows(QWidget* owner, TVelkoForm& design)
    : owner_(owner), design_(design) {
    const std::string base = Folders().ProgramBaseName;
    onCoil_ = std::make_unique<TAirStateDlg>("OnCoilDlg", base, design.UseSettings());
    TAirStateDlg& d = *onCoil_;
    d.Caption = "On Coil State";
    d.SetItemName("OnCoil");
    d.EditItemName = false;
    d.Modal = true;
    d.EditPressure = false;
    d.SetPressure(101.325);
    d.SetTemperature("24.0/17.0");
    d.ProgramFolder = Folders().ProgramFolder;
    d.CommonFolder = Folders().CommonFolder;
    d.SetDummy(true);
    d.ShowWindow = [this](TAirStateBox& box) {
        auto* w = new TAirStateWindow(box, owner_);
        editor_ = w;
        const int result = w->Run();
        if (box.IsModal) delete w;
        return result;
    };
}

TPsychroWindows::~TPsychroWindows() = default;

TAltBaromWindow& TPsychroWindows::Calculator() {
    if (!calculator_)
        calculator_ = new TAltBaromWindow(Folders().ProgramBaseName, design_.UseSettings(),
                                          Folders().CommonFolder, &UserPrompt(), owner_);
    return *calculator_;
}

int TPsychroWindows::EditOnCoil(double pressure, std::string& airText) {
    TAirStateDlg& d = *onCoil_;
    d.Services = design_.Services;
    d.Prompt = &UserPrompt();
    return EditOnCoilAir(d, pressure, airText);
}

int TPsychroWindows::EditPressure(double& pressure) {
    return Calculator().Edit(pressure);
}

TPsychroWindows* PsychroWindows() {
    return gWindows;
}

void InstallPsychroWindows(QtDesignWindows& windows, QWidget* owner, TVelkoForm& design) {
    auto* holder = new THolder(owner, design);
    gHolder = holder;
    gWindows = &holder->Windows;
    TPsychroWindows* w = gWindows;
    windows.PressureCalculator = [w](double& p) { return w->EditPressure(p); };
    windows.OnCoilAirEditor = [w](double pa, std::string& text) { return w->EditOnCoil(pa, text); };
}

} // namespace velko::gui
