#include "gui/app/TxTechFormView.h"

#include "gui/app/TxClipScreenView.h"
#include "files/TxUserPrompt.h"
#include "gui/app/TxGuiResources.h"
#include "gui/app/TxQtImage.h"
#include "gui/controls/TxEntryGridView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace velko::gui {

namespace {

struct TActionSpec {
    const char* Name;
    const char* Caption;
    const char* Hint;
    int Image;
    const char* Shortcut;
    int Row;
};

// The standard actions with their captions, hints, image indexes and shortcuts, in tool bar
// order: Open, Save, Copy, Paste, Solve, View, Print | Align, Reset, About, Help, Cancel, Accept.
constexpr TActionSpec kActions[] = {
    {"OpenAction", "&Open", "Open", 0, "", 0},
    {"SaveAction", "&Save", "Save", 1, "Alt+S", 0},
    {"CopyAction", "&Copy", "Copy", 2, "", 0},
    {"PasteAction", "&Paste", "Paste", 3, "", 0},
    {"SolveAction", "S&olve", "Solve", 4, "F9", 0},
    {"ViewAction", "&View", "View", 5, "", 0},
    {"PrintAction", "&Print", "Print", 6, "", 0},
    {"AlignAction", "&Align", "Align", 7, "", 1},
    {"ResetAction", "&Reset", "Reset", 9, "", 1},
    {"AboutAction", "&About", "About", 8, "", 1},
    {"HelpAction", "&Help", "Help", 10, "", 1},
    {"CancelAction", "&Cancel", "Cancel", 12, "", 1},
    {"AcceptAction", "&Accept", "Accept", 11, "", 1},
};

QIcon ActionImage(QStyle* style, int image) {
    switch (image) {
    case 0:
        return QIcon(QStringLiteral(":/velko/actions/open.svg"));
    case 1:
        return QIcon(QStringLiteral(":/velko/actions/save.svg"));
    case 2:
        return QIcon(QStringLiteral(":/velko/actions/copy.svg"));
    case 3:
        return QIcon(QStringLiteral(":/velko/actions/paste.svg"));
    case 4:
        return QIcon(QStringLiteral(":/velko/actions/solve.svg"));
    case 5:
        return QIcon(QStringLiteral(":/velko/actions/view.svg"));
    case 6:
        return QIcon(QStringLiteral(":/velko/actions/print.svg"));
    case 7:
        return QIcon(QStringLiteral(":/velko/actions/align.svg"));
    case 8:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case 9:
        return QIcon(QStringLiteral(":/velko/actions/units.svg"));
    case 10:
        return QIcon(QStringLiteral(":/velko/actions/help.svg"));
    case 11:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    case 12:
        return style->standardIcon(QStyle::SP_DialogCancelButton);
    default:
        return {};
    }
}

QString Plain(const QString& caption) {
    QString s = caption;
    return s.remove(QChar('&'));
}

} // namespace

TTechFormView::TTechFormView(TTechForm& form, const QString& componentName, QWidget* parent)
    : QMainWindow(parent), form_(form) {
    InitGuiResources();
    setObjectName(componentName);
    setWindowTitle(QStringLiteral("Inspector"));
    setMinimumSize(120, 120);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    bar1_ = new QToolBar(QStringLiteral("Commands"), this);
    bar1_->setObjectName(QStringLiteral("ToolBar1"));
    bar1_->setAccessibleName(QStringLiteral("Commands"));
    bar2_ = new QToolBar(QStringLiteral("More commands"), this);
    bar2_->setObjectName(QStringLiteral("ToolBar2"));
    bar2_->setAccessibleName(QStringLiteral("More commands"));
    for (QToolBar* bar : {bar1_, bar2_}) {
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        const int icon = std::max(16, fontMetrics().height());
        bar->setIconSize(QSize(icon, icon));
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    addToolBar(Qt::TopToolBarArea, bar1_);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, bar2_);

    for (const TActionSpec& spec : kActions) {
        auto* a = new QAction(ActionImage(style(), spec.Image), QString::fromUtf8(spec.Caption),
                              this);
        const QString name = QString::fromUtf8(spec.Name);
        a->setObjectName(name);
        a->setToolTip(QString::fromUtf8(spec.Hint));
        // The caption's "&" makes the button's Alt mnemonic, so the tool bar works from the
        // keyboard; Save and Solve have their own keys (Alt+S, F9) and Solve's "&o" would clash
        // with Open's.
        const bool ownKey = *spec.Shortcut != 0;
        a->setIconText(ownKey ? Plain(a->text()) : a->text());
        if (*spec.Shortcut) {
            a->setShortcut(QKeySequence(QString::fromUtf8(spec.Shortcut)));
            a->setShortcutContext(Qt::WindowShortcut);
        }
        QToolBar* bar = spec.Row == 0 ? bar1_ : bar2_;
        bar->addAction(a);
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
            b->setObjectName(QStringLiteral("Button") + name.left(name.size() - 6));
            b->setAccessibleName(Plain(a->text()));
        }
        // The shortcuts work with the button hidden too.
        addAction(a);
        connect(a, &QAction::triggered, this, [this, name] {
            RunAction(name);
            AfterCommand();
        });
    }
    SetActionVisible(QStringLiteral("ResetAction"), false);
    SetActionVisible(QStringLiteral("AboutAction"), false);

    grid_ = new TEntryGridView(form_.Grid, this);
    setCentralWidget(grid_);
    grid_->OnChanged = [this] { AfterCommand(); };

    auto* sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar1"));
    sb->setSizeGripEnabled(true);
    const char* panelNames[3] = {"Status", "Solution", "Document"};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panels_[i]->setAccessibleName(QString::fromUtf8(panelNames[i]));
        panels_[i]->setFrameShape(QFrame::StyledPanel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        panels_[i]->setContentsMargins(3, 0, 3, 0);
        panels_[i]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Data Error...")) + 14);
        sb->addWidget(panels_[i], i == 2 ? 1 : 0);
    }

    formPopup_ = new QMenu(this);
    formPopup_->setObjectName(QStringLiteral("tfPopupMenu"));
    QAction* toXml = formPopup_->addAction(QStringLiteral("Copy to XML"));
    toXml->setObjectName(QStringLiteral("CopytoXML1"));
    connect(toXml, &QAction::triggered, this, [this] {
        form_.CopytoXML1Click();
        AfterCommand();
    });
    QAction* clip = formPopup_->addAction(QStringLiteral("Clip screen"));
    clip->setObjectName(QStringLiteral("ActionClip"));
    connect(clip, &QAction::triggered, this, &TTechFormView::ClipScreen);
    gridPopup_ = formPopup_;
    connect(grid_, &TEntryGridView::cellContextMenu, this, [this](const QPoint& global) {
        if (gridPopup_) gridPopup_->popup(global);
    });

    form_.OnStatusChanged = [this] { UpdateStatus(); };
    UpdateStatus();
}

TTechFormView::~TTechFormView() {
    form_.OnStatusChanged = nullptr;
}

QAction* TTechFormView::Action(const QString& name) const {
    return findChild<QAction*>(name);
}

QToolButton* TTechFormView::Button(const QString& name) const {
    return findChild<QToolButton*>(name);
}

QLabel* TTechFormView::StatusPanel(int panel) const {
    return (panel >= 0 && panel < 3) ? panels_[panel] : nullptr;
}

void TTechFormView::SetActionVisible(const QString& name, bool visible) {
    if (QAction* a = Action(name)) a->setVisible(visible);
}

void TTechFormView::RunAction(const QString& name) {
    if (name == QLatin1String("OpenAction"))
        form_.OpenActionExecute();
    else if (name == QLatin1String("SaveAction"))
        form_.SaveActionExecute();
    else if (name == QLatin1String("CopyAction"))
        form_.CopyActionExecute();
    else if (name == QLatin1String("PasteAction"))
        form_.PasteActionExecute();
    else if (name == QLatin1String("SolveAction"))
        form_.SolveActionExecute();
    else if (name == QLatin1String("ViewAction"))
        form_.ViewActionExecute();
    else if (name == QLatin1String("PrintAction"))
        form_.PrintActionExecute();
    else if (name == QLatin1String("AlignAction"))
        Align();
    else if (name == QLatin1String("ResetAction"))
        form_.ResetActionExecute();
    else if (name == QLatin1String("AboutAction"))
        form_.AboutActionExecute();
    else if (name == QLatin1String("HelpAction"))
        form_.HelpActionExecute();
    else if (name == QLatin1String("AcceptAction"))
        form_.AcceptActionExecute();
    else if (name == QLatin1String("CancelAction"))
        form_.CancelActionExecute();
}

void TTechFormView::UpdateStatus() {
    for (int i = 0; i < 3; ++i)
        panels_[i]->setText(QString::fromStdString(form_.StatusText(i)));
}

void TTechFormView::AfterCommand() {
    UpdateStatus();
    grid_->viewport()->update();
}

void TTechFormView::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // Leaving the window takes the open edit with it.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && form_.Grid.EditorMode() &&
        !QApplication::activePopupWidget()) {
        form_.CommitEdit();
        AfterCommand();
    }
}

void TTechFormView::contextMenuEvent(QContextMenuEvent* e) {
    if (formPopup_) formPopup_->popup(e->globalPos());
    e->accept();
}

void TTechFormView::Align() {
    form_.CommitEdit();
    const TEntryGrid& g = form_.Grid;
    TAlignInput in;
    in.CellTextWidths.resize(static_cast<std::size_t>(g.ColCount()));
    for (int c = 0; c < g.ColCount(); ++c)
        for (int r = 0; r < g.RowCount(); ++r)
            in.CellTextWidths[static_cast<std::size_t>(c)].push_back(
                grid_->TextWidth(g.Cells(c, r)));
    // The value column also holds the row's button.
    if (g.ColCount() > 1)
        for (int& w : in.CellTextWidths[1])
            w += grid_->RowHeight();
    // The window around the cells is measured as it stands (tool bars, status bar, frame), so
    // the sizes come out exact for any font and style: with a single border the rule adds 3 for
    // the frame and 2 more below the rows.
    in.SingleBorder = true;
    in.GridLineWidth = grid_->GridLineWidth();
    in.Row0Height = grid_->RowHeight();
    in.RowCount = g.RowCount();
    const int frame = 2 * grid_->frameWidth();
    in.Width = (width() - grid_->width()) + frame - 3;
    in.ClientWidth = 0;
    in.Height = (height() - grid_->height()) + frame - 5;
    in.ClientHeight = 0;
    in.ToolBarHeight = 0;
    in.StatusBarHeight = 0;
    TAlignResult out = AlignLayout(in);
    // Never narrower than the tool bars need; the last column takes the room they leave.
    int width = out.Width;
    for (QToolBar* bar : {bar1_, bar2_})
        width = std::max(width, bar->sizeHint().width());
    if (width > out.Width && !out.ColWidths.empty()) out.ColWidths.back() += width - out.Width;
    form_.Grid.SetColWidths(out.ColWidths);
    resize(width, out.Height);
    grid_->viewport()->update();
    if (form_.Grid.OnColWidthsChanged) form_.Grid.OnColWidthsChanged(form_.Grid);
}

void TTechFormView::ClipScreen() {
    QWidget* front = QApplication::activeWindow();
    const QImage image = GrabWindow(front ? front : this);
    if (image.isNull()) return;
    const TClipResult r = velko::ClipScreen(ToRgbImage(image), form_.Services.Clipboard);
    if (!form_.Services.Clipboard) QApplication::clipboard()->setImage(image);
    // The picture is on the clipboard either way; a program folder that cannot be written (an
    // installation the user may not change) is said, not hidden.
    if (!r.Written) UserPrompt().Message(r.Error, TPromptKind::Error);
    if (ClipWriter) ClipWriter(image);
}

TFormPlacement TTechFormView::CurrentPlacement() const {
    TFormPlacement p;
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    p.Rect = {pos().x(), pos().y(), g.width(), g.height()};
    p.Visible = isVisible();
    p.WinState = isMaximized() ? wsMaximized : (isMinimized() ? wsMinimized : wsNormal);
    return p;
}

void TTechFormView::ApplyPlacement(const TFormPlacement& p) {
    if (p.Rect.Width > 0 && p.Rect.Height > 0) resize(p.Rect.Width, p.Rect.Height);
    move(p.Rect.Left, p.Rect.Top);
    if (p.WinState == wsMaximized) setWindowState(Qt::WindowMaximized);
}

} // namespace velko::gui
