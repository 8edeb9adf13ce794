#include "gui/psychro/TxSelectLocationWindow.h"

#include "gui/app/QtServices.h"
#include "gui/psychro/TxAcceptCancelBar.h"

#include <QAction>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace velko::gui {

TSelectLocationWindow::TSelectLocationWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SelectLocationForm"));
    setWindowTitle(QStringLiteral("Select Location"));
    setAccessibleName(windowTitle());

    const TAcceptCancelBar commands =
        MakeAcceptCancelBar(this, QStringLiteral("Use the selected place"));
    QToolBar* bar = commands.Bar;
    QAction* accept = commands.Accept;
    QAction* cancel = commands.Cancel;
    connect(accept, &QAction::triggered, this, [this] { done(1); });
    connect(cancel, &QAction::triggered, this, [this] { done(2); });

    database_ = new QComboBox(this);
    database_->setObjectName(QStringLiteral("DatabaseBox"));
    database_->setAccessibleName(QStringLiteral("Database"));
    database_->setMaxVisibleItems(20);
    region_ = new QComboBox(this);
    region_->setObjectName(QStringLiteral("RegionBox"));
    region_->setAccessibleName(QStringLiteral("Region"));
    region_->setMaxVisibleItems(20);
    places_ = new QListWidget(this);
    places_->setObjectName(QStringLiteral("PlaceList"));
    places_->setAccessibleName(QStringLiteral("Places"));
    table_ = new QTableWidget(10, 3, this);
    table_->setObjectName(QStringLiteral("LocationGrid"));
    table_->setAccessibleName(QStringLiteral("Place details"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setColumnWidth(0, 100);
    table_->setColumnWidth(2, 4);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table_->setFixedHeight(10 * table_->verticalHeader()->defaultSectionSize() +
                           2 * table_->frameWidth());
    table_->setMinimumWidth(100 + fontMetrics().horizontalAdvance(QStringLiteral("-114.02W 0000")) +
                            4 + 2 * table_->frameWidth());

    auto* sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("StatusBar1"));
    sb->setSizeGripEnabled(false);
    const int widths[2] = {110, 200};
    for (int i = 0; i < 2; ++i) {
        status_[i] = new QLabel(this);
        status_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        status_[i]->setAccessibleName(i == 0 ? QStringLiteral("Record") : QStringLiteral("Location"));
        status_[i]->setFrameShape(QFrame::StyledPanel);
        status_[i]->setFrameShadow(QFrame::Sunken);
        status_[i]->setMinimumWidth(widths[i]);
        sb->addWidget(status_[i], i == 1 ? 1 : 0);
    }

    auto* pick = new QGridLayout;
    auto* dbLabel = new QLabel(QStringLiteral("&Database"), this);
    dbLabel->setBuddy(database_);
    auto* rgLabel = new QLabel(QStringLiteral("&Region"), this);
    rgLabel->setBuddy(region_);
    pick->addWidget(dbLabel, 0, 0);
    pick->addWidget(database_, 0, 1);
    pick->addWidget(rgLabel, 1, 0);
    pick->addWidget(region_, 1, 1);
    pick->setColumnStretch(1, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(places_, 1);
    body->addWidget(table_, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(6);
    layout->setMenuBar(bar);
    layout->addLayout(pick);
    layout->addLayout(body, 1);
    layout->addWidget(sb);

    connect(database_, &QComboBox::activated, this, [this](int i) {
        if (form_ && !refreshing_) form_->SelectDatabase(i);
        Refresh();
    });
    connect(region_, &QComboBox::activated, this, [this](int i) {
        if (form_ && !refreshing_) form_->SelectRegion(i);
        Refresh();
    });
    connect(places_, &QListWidget::currentRowChanged, this, [this](int i) {
        if (form_ && !refreshing_ && i >= 0) {
            form_->SelectPlace(i);
            Refresh();
        }
    });
    connect(places_, &QListWidget::itemDoubleClicked, this, [this] { done(1); });
    resize(480, 380);
}

void TSelectLocationWindow::Attach(TSelectLocationForm* form) {
    form_ = form;
}

int TSelectLocationWindow::Execute(TSelectLocationForm& form) {
    Attach(&form);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        form.Screen = {s->availableGeometry().width(), s->availableGeometry().height()};
    if (form.PlacementRestored) move(form.Placement.Left, form.Placement.Top);
    const int result = exec();
    return result == 1 ? 1 : 2;
}

void TSelectLocationWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (form_) form_->Activate();
    Refresh();
    places_->setFocus();
}

void TSelectLocationWindow::done(int r) {
    if (form_) {
        form_->Placement = {pos().x(), pos().y(), width(), height()};
        form_->PlacementRestored = true;
        form_->Close();
    }
    QDialog::done(r);
}

void TSelectLocationWindow::Refresh() {
    if (!form_) return;
    refreshing_ = true;
    auto fill = [](QComboBox* box, const std::vector<std::string>& items, int index,
                   const std::string& text) {
        QStringList list;
        for (const std::string& s : items)
            list << Q(s);
        bool same = box->count() == list.size();
        for (int i = 0; same && i < list.size(); ++i)
            same = box->itemText(i) == list[i];
        if (!same) {
            box->clear();
            box->addItems(list);
        }
        box->setCurrentIndex(index);
        if (index < 0) box->setToolTip(Q(text));
    };
    fill(database_, form_->DatabaseItems, form_->DatabaseIndex, form_->Database);
    fill(region_, form_->RegionItems, form_->RegionIndex, form_->Region);

    bool same = places_->count() == static_cast<int>(form_->PlaceItems.size());
    for (int i = 0; same && i < places_->count(); ++i)
        same = places_->item(i)->text() == Q(form_->PlaceItems[static_cast<std::size_t>(i)].Name);
    if (!same) {
        places_->clear();
        for (const auto& p : form_->PlaceItems)
            places_->addItem(Q(p.Name));
    }
    places_->setCurrentRow(form_->PlaceIndex);
    if (QListWidgetItem* it = places_->currentItem()) places_->scrollToItem(it);

    for (int r = 0; r < 10; ++r) {
        const auto& row = form_->Table[static_cast<std::size_t>(r)];
        for (int c = 0; c < 3; ++c) {
            const QString text = c == 0 ? Q(row.first) : (c == 1 ? Q(row.second) : QString());
            QTableWidgetItem* item = table_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                table_->setItem(r, c, item);
            }
            item->setText(text);
            if (c == 0) item->setBackground(palette().color(QPalette::AlternateBase));
        }
    }
    status_[0]->setText(Q(form_->StatusPanels[0]));
    status_[1]->setText(Q(form_->StatusPanels[1]));
    refreshing_ = false;
}

} // namespace velko::gui
