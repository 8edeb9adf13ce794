#include "gui/units/TxSetUnitsWindow.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMoveEvent>
#include <QTableWidget>
#include <QToolBar>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velko::gui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
} // namespace

TSetUnitsWindow::TSetUnitsWindow(TSetUnitsForm& logic, QWidget* parent)
    : QDialog(parent), logic_(logic) {
    setObjectName(QString::fromLatin1(TSetUnitsForm::kFormName));
    setWindowTitle(QString::fromLatin1(TSetUnitsForm::kCaption));
    setAccessibleName(QString::fromLatin1(TSetUnitsForm::kCaption));
    setSizeGripEnabled(true);

    tools_ = new QToolBar(this);
    tools_->setObjectName(QStringLiteral("ToolBar"));
    tools_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [this](const char* text, const char* name, auto slot) {
        QAction* a = tools_->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("&Metric", "MetricButton", [this] {
        logic_.MetricClick();
        ShowRows();
    });
    add("&Imperial", "ImperialButton", [this] {
        logic_.ImperialClick();
        ShowRows();
    });
    tools_->addSeparator();
    add("&Accept", "AcceptButton", [this] { accept(); });
    add("&Cancel", "CancelButton", [this] { reject(); });

    grid_ = new QTableWidget(logic_.RowCount() - 1, 2, this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setAccessibleName(QString::fromLatin1(TSetUnitsForm::kCaption));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Units")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setAccessibleName(QStringLiteral("Property; Units"));
    grid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(0, logic_.ColWidths[0]);
    grid_->setColumnWidth(1, logic_.ColWidths[1]);
    for (int row = 1; row < logic_.RowCount(); ++row) {
        auto* label = new QTableWidgetItem(
            QString::fromUtf8(UnitsTypeNames[logic_.RowUnitsType(row)]));
        label->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid_->setItem(row - 1, 0, label);
        auto* combo = new QComboBox(grid_);
        combo->setObjectName(QStringLiteral("Units%1").arg(row));
        combo->setAccessibleName(label->text());
        combo->setFrame(false);
        for (const std::string& item : logic_.RowItems(row))
            combo->addItem(Q(item));
        grid_->setCellWidget(row - 1, 1, combo);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, row](int index) {
            if (filling_ || index < 0) return;
            logic_.SetRowSelected(row, index);
            ShowStatus();
        });
        connect(combo, &QComboBox::highlighted, this, [this, row](int) {
            grid_->setCurrentCell(row - 1, 1);
        });
    }
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (row < 0) return;
        logic_.SelectCell(col, row + 1);
        ShowStatus();
    });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int index, int, int size) {
                if (index >= 0 && index < 2) logic_.ColWidths[static_cast<std::size_t>(index)] = size;
            });

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusLine"));
    status_->setFrameShape(QFrame::StyledPanel);
    status_->setFrameShadow(QFrame::Sunken);
    status_->setMinimumHeight(fontMetrics().height() + 6);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools_);
    layout->addWidget(grid_, 1);
    layout->addWidget(status_);

    // A stored width narrower than the longest quantity name would cut names off.
    int widest = 0;
    for (int row = 0; row < grid_->rowCount(); ++row)
        widest = std::max(widest, fontMetrics().horizontalAdvance(grid_->item(row, 0)->text()));
    const int nameWidth = widest + 2 * fontMetrics().horizontalAdvance(QLatin1Char('M'));
    if (grid_->columnWidth(0) < nameWidth) grid_->setColumnWidth(0, nameWidth);
    const int fitWidth = grid_->columnWidth(0) + grid_->columnWidth(1) +
                         grid_->verticalScrollBar()->sizeHint().width() + 2 * grid_->frameWidth() +
                         4;
    const TWindowRect& p = logic_.Placement;
    if (p.Width > 0 && p.Height > 0) resize(std::max(p.Width, fitWidth), p.Height);
    move(p.Left, p.Top);
    if (logic_.WinState == 2) setWindowState(Qt::WindowMaximized);
    ShowRows();
}

QComboBox* TSetUnitsWindow::RowCombo(int row) const {
    return qobject_cast<QComboBox*>(grid_->cellWidget(row - 1, 1));
}

void TSetUnitsWindow::ShowRows() {
    filling_ = true;
    for (int row = 1; row < logic_.RowCount(); ++row)
        if (QComboBox* c = RowCombo(row)) c->setCurrentIndex(logic_.RowSelected(row));
    filling_ = false;
    ShowStatus();
}

void TSetUnitsWindow::ShowStatus() { status_->setText(Q(logic_.StatusLine())); }

void TSetUnitsWindow::showEvent(QShowEvent* e) {
    // Each time the window comes to the front it remembers the preferences for Cancel.
    logic_.Activate();
    ShowRows();
    QDialog::showEvent(e);
}

void TSetUnitsWindow::KeepPlacement() {
    logic_.Placement = TWindowRect{x(), y(), width(), height()};
    logic_.WinState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
}

void TSetUnitsWindow::moveEvent(QMoveEvent* e) {
    QDialog::moveEvent(e);
    if (isVisible()) KeepPlacement();
}

void TSetUnitsWindow::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (isVisible()) KeepPlacement();
}

void TSetUnitsWindow::accept() {
    logic_.Accept();
    KeepPlacement();
    QDialog::accept();
}

void TSetUnitsWindow::reject() {
    logic_.Cancel();
    KeepPlacement();
    QDialog::reject();
}

} // namespace velko::gui
