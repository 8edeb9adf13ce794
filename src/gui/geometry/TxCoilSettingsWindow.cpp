#include "gui/geometry/TxCoilSettingsWindow.h"

#include "gui/geometry/TxCoilFieldViews.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace velko::gui {

TCoilSettingsWindow::TCoilSettingsWindow(TCoilSettingsForm& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setObjectName(QString::fromLatin1(TCoilSettingsForm::kFormName));
    setWindowTitle(QString::fromLatin1(TCoilSettingsForm::kCaption));
    setAccessibleName(windowTitle());

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    pages_->setAccessibleName(tr("Pages"));
    pages_->tabBar()->installEventFilter(this);
    static const char* const editNames[TCoilSettingsForm::sfCount] = {
        "AspectEdit", "VfEdit", "AirOnEdit", "FluidInEdit", "RowsEdit", "FinsEdit"};
    std::array<QFormLayout*, 4> forms{};
    for (std::size_t p = 0; p < TCoilSettingsForm::PageNames.size(); ++p) {
        auto* page = new QWidget(pages_);
        page->setObjectName(QStringLiteral("Page%1").arg(p + 1));
        forms[p] = new QFormLayout(page);
        pages_->addTab(page, QString::fromLatin1(TCoilSettingsForm::PageNames[p]));
    }
    const std::array<const char*, TCoilSettingsForm::sfCount> hints = {
        "Length / height of a coil sized for its face area",
        "Face velocity at which a sized coil takes its air",
        "Typical air entering the coil, dry bulb/wet bulb",
        "Typical refrigerant (or fluid) temperature entering the coil",
        "Rows deep of a sized coil",
        "Fin density of a sized coil"};
    for (int f = 0; f < TCoilSettingsForm::sfCount; ++f) {
        const auto field = static_cast<TCoilSettingsForm::TField>(f);
        QWidget* page = pages_->widget(TCoilSettingsForm::FieldPages[static_cast<std::size_t>(f)]);
        auto* edit = new TBoundFmtEdit(form_.Edit(field), page);
        edit->setObjectName(QString::fromLatin1(editNames[f]));
        edit->setAccessibleName(
            QString::fromLatin1(TCoilSettingsForm::FieldLabels[static_cast<std::size_t>(f)]));
        edit->setToolTip(tr(hints[static_cast<std::size_t>(f)]));
        edit->ArrowKeysMoveFocus = true;
        edit->installEventFilter(this);
        connect(edit, &TBoundFmtEdit::editExit, this, [this, field] {
            form_.FieldExit(field);
            edits_[field]->Refresh();
        });
        connect(edit, &TBoundFmtEdit::committed, this, [this, field] {
            form_.FieldExit(field);
            edits_[field]->Refresh();
        });
        edits_[field] = edit;
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        auto* units = new QLabel(QString::fromStdString(form_.UnitsText(field)), page);
        units->setObjectName(QString::fromLatin1(editNames[f]).replace("Edit", "Units"));
        units->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("fpi__")));
        units->setAccessibleName(tr("Units") + QLatin1Char(' ') + units->text());
        row->addWidget(units);
        auto* label = new QLabel(
            QString::fromLatin1(TCoilSettingsForm::FieldLabels[static_cast<std::size_t>(f)]), page);
        label->setObjectName(QString::fromLatin1(editNames[f]).replace("Edit", "Label"));
        label->setBuddy(edit);
        forms[static_cast<std::size_t>(TCoilSettingsForm::FieldPages[static_cast<std::size_t>(f)])]
            ->addRow(label, row);
    }

    // Circuits: what the serpentine means, and the help page.
    auto* circuits = new QLabel(
        tr("The serpentine is the number of circuits per tube of the circuit basis: per tube high "
           "when the tube's basis is \"Tubes high\", per row when it is \"Rows deep\". A "
           "serpentine "
           "of 1/2 on 14 tubes high gives 7 circuits. The editor keeps the circuits on whole "
           "serpentines when the height changes."),
        pages_->widget(2));
    circuits->setObjectName(QStringLiteral("CircuitsText"));
    circuits->setWordWrap(true);
    forms[2]->addRow(circuits);
    auto* more =
        new TLinkLabel(QString::fromLatin1(TCoilSettingsForm::kMoreInformation), pages_->widget(2));
    more->setObjectName(QStringLiteral("Label5"));
    connect(more, &TLinkLabel::clicked, this, [this] {
        const std::string page = TCoilSettingsForm::MoreInformationFile();
        if (OpenFile)
            OpenFile(page);
        else
            QDesktopServices::openUrl(
                QUrl::fromLocalFile(QFileInfo(QString::fromStdString(page)).absoluteFilePath()));
    });
    forms[2]->addRow(more);

    fouling_ = new QCheckBox(QString::fromLatin1(TCoilSettingsForm::kUseFoulingCaption),
                             pages_->widget(3));
    fouling_->setObjectName(QStringLiteral("cbUseFouling"));
    fouling_->installEventFilter(this);
    connect(fouling_, &QCheckBox::toggled, this, [this](bool on) { form_.UseFouling = on; });
    forms[3]->addRow(fouling_);

    auto* restore = new TLinkLabel(QString::fromLatin1(TCoilSettingsForm::kRestoreDefaults), this);
    restore->setObjectName(QStringLiteral("ResetAuto"));
    connect(restore, &TLinkLabel::clicked, this, [this] {
        form_.RestoreDefaults();
        ShowForm();
    });
    auto* buttons = new QDialogButtonBox(this);
    auto* close = buttons->addButton(tr("&Close"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(restore);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(pages_, 1);
    outer->addLayout(bottom);
}

void TCoilSettingsWindow::ShowForm() {
    for (TBoundFmtEdit* e : edits_)
        e->Refresh();
    fouling_->setChecked(form_.UseFouling);
}

void TCoilSettingsWindow::showEvent(QShowEvent* e) {
    if (!e->spontaneous()) {
        form_.FormShow();
        pages_->setCurrentIndex(form_.PageIndex);
        ShowForm();
    }
    QDialog::showEvent(e);
}

void TCoilSettingsWindow::done(int result) {
    // The field being typed in counts as left.
    if (QWidget* w = focusWidget())
        for (int f = 0; f < TCoilSettingsForm::sfCount; ++f)
            if (edits_[static_cast<std::size_t>(f)] == w)
                form_.FieldExit(static_cast<TCoilSettingsForm::TField>(f));
    form_.FormClose();
    QDialog::done(result);
}

bool TCoilSettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    // The page tabs (and the check box) move the focus with Enter and the arrows like the edits.
    if (event->type() == QEvent::KeyPress && watched == pages_->tabBar()) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velko::gui
