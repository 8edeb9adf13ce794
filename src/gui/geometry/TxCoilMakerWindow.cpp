#include "gui/geometry/TxCoilMakerWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velko::gui {

TCoilMakerWindow::TCoilMakerWindow(TCoilMakerForm& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setObjectName(QString::fromLatin1(TCoilMakerForm::kFormName));
    setWindowTitle(QString::fromLatin1(TCoilMakerForm::kCaption));
    setAccessibleName(windowTitle());

    auto* makerLabel = new QLabel(tr("Manufacturer"), this);
    makerLabel->setObjectName(QStringLiteral("MnfLabel"));
    makers_ = new QComboBox(this);
    makers_->setObjectName(QStringLiteral("CBMnf"));
    makers_->setAccessibleName(makerLabel->text());
    makerLabel->setBuddy(makers_);
    connect(makers_, &QComboBox::activated, this, [this](int index) {
        if (filling_) return;
        form_.SelectMaker(index);
        ShowRows();
        list_->setFocus();
    });

    editDatabase_ = new QToolButton(this);
    editDatabase_->setObjectName(QStringLiteral("SpeedButton1"));
    editDatabase_->setText(tr("Edit..."));
    editDatabase_->setToolTip(QString::fromLatin1(TCoilMakerForm::kEditDatabaseHint));
    editDatabase_->setAccessibleName(editDatabase_->toolTip());
    connect(editDatabase_, &QToolButton::clicked, this, [this] {
        form_.EditDatabaseClick();
        ShowLists();
    });

    list_ = new QTableWidget(this);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setAccessibleName(tr("Tubes"));
    list_->setShowGrid(true);
    list_->setWordWrap(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->setVisible(false);
    list_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QStringList headers{tr("Name")};
    for (const char* c : TCoilMakerForm::CellNames)
        headers << QString::fromLatin1(c);
    list_->setColumnCount(static_cast<int>(headers.size()));
    list_->setHorizontalHeaderLabels(headers);
    list_->horizontalHeader()->setStretchLastSection(false);
    list_->horizontalHeader()->setAccessibleName(tr("Columns"));
    connect(list_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_ && row >= 0) form_.SelectRow(row);
    });
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        form_.SelectRow(row);
        accept();
    });

    auto* currentCaption = new QLabel(tr("Current:"), this);
    currentCaption->setObjectName(QStringLiteral("CurrentCaption"));
    current_ = new QLabel(this);
    current_->setObjectName(QStringLiteral("CurrentTubeLabel"));
    current_->setWordWrap(true);
    current_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(tr("&Accept"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Button1"));
    auto* cancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(makerLabel, 0, 0);
    grid->addWidget(makers_, 0, 1);
    grid->addWidget(editDatabase_, 0, 2);
    grid->addWidget(list_, 1, 0, 1, 3);
    grid->addWidget(currentCaption, 2, 0, Qt::AlignTop);
    grid->addWidget(current_, 2, 1, 1, 2);
    grid->addWidget(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1920, 1080);
    form_.Placement.Width = fontMetrics().horizontalAdvance(QLatin1Char('x')) * 110;
    form_.Placement.Height = fontMetrics().height() * 24;
    form_.LoadPlacement({screen.width(), screen.height()});
    if (form_.Placement.Left > 0 || form_.Placement.Top > 0)
        move(form_.Placement.Left, form_.Placement.Top);
    resize(form_.Placement.Width, form_.Placement.Height);
}

void TCoilMakerWindow::showEvent(QShowEvent* e) {
    if (!e->spontaneous()) {
        form_.FormShow();
        ShowLists();
        list_->setFocus();
    }
    QDialog::showEvent(e);
}

void TCoilMakerWindow::ShowLists() {
    filling_ = true;
    makers_->clear();
    for (const std::string& m : form_.Makers())
        makers_->addItem(QString::fromStdString(m));
    makers_->setCurrentIndex(form_.MakerIndex());
    makers_->setEnabled(form_.MakerSelectable);
    editDatabase_->setVisible(form_.DatabaseEditVisible);
    filling_ = false;
    ShowRows();
    current_->setText(QString::fromStdString(form_.CurrentTube()));
}

void TCoilMakerWindow::ShowRows() {
    filling_ = true;
    list_->clearContents();
    list_->setRowCount(static_cast<int>(form_.Rows().size()));
    int r = 0;
    for (const auto& row : form_.Rows()) {
        auto* name = new QTableWidgetItem(QString::fromStdString(row.Caption));
        list_->setItem(r, 0, name);
        int c = 1;
        for (const std::string& cell : row.Cells) {
            auto* item = new QTableWidgetItem(QString::fromStdString(cell));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            list_->setItem(r, c++, item);
        }
        ++r;
    }
    list_->resizeColumnsToContents();
    if (form_.Selected() >= 0 && form_.Selected() < list_->rowCount()) {
        list_->setCurrentCell(form_.Selected(), 0);
        list_->scrollToItem(list_->item(form_.Selected(), 0));
    }
    filling_ = false;
}

void TCoilMakerWindow::done(int result) {
    // Accept without a selected row is ignored: the dialog stays open.
    if (result == QDialog::Accepted && !form_.Accept()) return;
    form_.Placement = {x(), y(), width(), height()};
    form_.SavePlacement();
    QDialog::done(result);
}

} // namespace velko::gui
