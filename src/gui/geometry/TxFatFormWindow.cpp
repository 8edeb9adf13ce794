#include "gui/geometry/TxFatFormWindow.h"

#include "gui/geometry/TxCoilFieldViews.h"
#include "gui/geometry/TxCoilMakerWindow.h"
#include "gui/geometry/TxCoilSettingsWindow.h"

#include "app/TxAppServices.h"
#include "app/TxVelkoCoilDlg.h"
#include "files/TxFolders.h"
#include "model/TxCondCoil.h"
#include "units/TxUnits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace velko::gui {

namespace {

// The summary panel: the form's HTML, and the circuit picture it names by its file path.
class TSummaryBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override {
        if (type == QTextDocument::ImageResource) {
            const QString path = name.isLocalFile() ? name.toLocalFile() : name.toString();
            QImage image(path);
            if (!image.isNull()) return image;
        }
        return QTextBrowser::loadResource(type, name);
    }
};

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

TFatFormWindow::TFatFormWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromLatin1(TFatForm::kFormName));
    setWindowTitle(Q(TFatForm::kCaption));
    setAccessibleName(Q(TFatForm::kCaption));
    maker_ = new TCoilMakerWindow(form_.MakerForm(), this);
    settings_ = new TCoilSettingsWindow(form_.SettingsForm(), this);
    form_.ShowMakerForm = [this](TCoilMakerForm&) { return maker_->exec() == QDialog::Accepted; };
    form_.ShowSettingsForm = [this](TCoilSettingsForm&) { settings_->exec(); };
    Build();
    resize(sizeHint());
}

void TFatFormWindow::LoadSettings() {
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1920, 1080);
    form_.Placement.Width = std::max(form_.Placement.Width, sizeHint().width());
    form_.Placement.Height = std::max(form_.Placement.Height, sizeHint().height());
    form_.LoadSettings({screen.width(), screen.height()});
    const TWindowRect& p = form_.Placement;
    if (p.Left > 0 || p.Top > 0) move(p.Left, p.Top);
    resize(std::max(p.Width, sizeHint().width()), std::max(p.Height, sizeHint().height()));
    ShowForm();
}

TFatFormWindow::~TFatFormWindow() = default;

void TFatFormWindow::Build() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    const std::array<bool, TFatForm::ffCount> autoLabel = {false, true, true,  true,
                                                           true,  true, false, false};
    const std::array<TFatForm::TAutoSize, TFatForm::ffCount> autoOf = {
        TFatForm::asFaceArea,   TFatForm::asHeight,     TFatForm::asLength,   TFatForm::asRows,
        TFatForm::asFinDensity, TFatForm::asFinDensity, TFatForm::asFaceArea, TFatForm::asFaceArea};
    static const char* const editNames[TFatForm::ffCount] = {
        "TubeSizeEd",   "FinHeightEd", "FinnedLengthEd", "RowsEd",
        "FinDensityEd", "FinPitchEd",  "CircuitsEd",     "DesignDutyEd"};

    int row = 0;
    const auto addField = [&](TFatForm::TField f) {
        const QString label = Q(TFatForm::FieldLabels[f]);
        QWidget* caption;
        if (autoLabel[f]) {
            auto* link = new TLinkLabel(label, this);
            link->setObjectName(QString::fromLatin1(editNames[f]).replace("Ed", "Label"));
            link->setToolTip(tr("Size the %1 for the target duty").arg(label.toLower()));
            const TFatForm::TAutoSize search = autoOf[f];
            connect(link, &TLinkLabel::clicked, this, [this, search] { AutoSize(search); });
            caption = link;
        } else {
            auto* l = new QLabel(label, this);
            l->setObjectName(QString::fromLatin1(editNames[f]).replace("Ed", "Label"));
            caption = l;
        }
        grid->addWidget(caption, row, 0);
        auto* edit = new TBoundFmtEdit(form_.Edit(f), this);
        edit->setObjectName(QString::fromLatin1(editNames[f]));
        edit->setAccessibleName(label);
        edit->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000.00")));
        edits_[f] = edit;
        grid->addWidget(edit, row, 1);
        if (f != TFatForm::ffTubeSize) {
            connect(edit, &TBoundFmtEdit::editExit, this, [this, f] { FieldExit(f); });
            connect(edit, &TBoundFmtEdit::committed, this, [this, f] { FieldExit(f); });
        }
        if (TFatForm::FieldSpins[f]) {
            auto* spin =
                new TSpinButtons(QString::fromLatin1(editNames[f]).replace("Ed", "Spin"), this);
            spin->setAccessibleName(label);
            connect(spin, &TSpinButtons::spin, this, [this, f](bool up) { Spin(f, up); });
            edit->SpinKeys = true;
            connect(edit, &TBoundFmtEdit::spin, this, [this, f](bool up) { Spin(f, up); });
            grid->addWidget(spin, row, 2);
        }
        auto* units = new TUnitsLink(form_.Edit(f), this);
        units->setObjectName(QString::fromLatin1(editNames[f]).replace("Ed", "Units"));
        connect(units, &TUnitsLink::unitsChanged, this, [edit] { edit->Refresh(); });
        units_[f] = units;
        units->setVisible(form_.Edit(f).UnitsType() != utNone);
        grid->addWidget(units, row, 3);
        ++row;
    };

    addField(TFatForm::ffTubeSize);
    auto* mnf = new QToolButton(this);
    mnf->setObjectName(QStringLiteral("MnfButton"));
    mnf->setText(QStringLiteral("..."));
    mnf->setToolTip(tr("Coil maker and tube"));
    mnf->setAccessibleName(tr("Coil maker and tube"));
    connect(mnf, &QToolButton::clicked, this, [this] {
        CommitFocused();
        form_.MnfButtonClick();
        ShowForm();
    });
    grid->addWidget(mnf, 0, 2, 1, 2, Qt::AlignLeft);
    for (TFatForm::TField f : {TFatForm::ffFinHeight, TFatForm::ffFinnedLength, TFatForm::ffRows,
                               TFatForm::ffFinDensity, TFatForm::ffFinPitch, TFatForm::ffCircuits})
        addField(f);

    auto* serpCaption = new QLabel(tr("Serpentine"), this);
    serpCaption->setObjectName(QStringLiteral("SerpCaption"));
    grid->addWidget(serpCaption, row, 0);
    serp_ = new TLinkLabel(QString(), this);
    serp_->setObjectName(QStringLiteral("SerpLabel"));
    serp_->setToolTip(tr("Show the circuit"));
    connect(serp_, &TLinkLabel::clicked, this, [this] {
        CommitFocused();
        form_.SerpLabelClick();
        ShowForm();
    });
    grid->addWidget(serp_, row++, 1, 1, 3);

    static const char* const comboNames[3] = {"FinMaterialCombo", "TubeMaterialCombo",
                                              "CasingMaterialCombo"};
    for (int m = 0; m < 3; ++m) {
        auto* l = new QLabel(Q(TFatForm::MaterialLabels[static_cast<std::size_t>(m)]), this);
        l->setObjectName(QString::fromLatin1(comboNames[m]).replace("Combo", "Label"));
        grid->addWidget(l, row, 0);
        auto* combo = new QComboBox(this);
        combo->setObjectName(QString::fromLatin1(comboNames[m]));
        combo->setAccessibleName(l->text());
        for (const TMaterial& mat : Materials)
            combo->addItem(QString::fromLatin1(mat.Short));
        for (int i = 0; i < MaterialCount; ++i)
            combo->setItemData(i, QString::fromLatin1(Materials[static_cast<std::size_t>(i)].Long),
                               Qt::ToolTipRole);
        connect(combo, &QComboBox::activated, this, [this, m](int index) {
            form_.SetMaterial(static_cast<TFatForm::TMaterialCombo>(m), index);
            ShowForm();
        });
        materials_[static_cast<std::size_t>(m)] = combo;
        grid->addWidget(combo, row++, 1);
    }
    addField(TFatForm::ffDesignDuty);

    keepAir_ = new QCheckBox(Q(TFatForm::kKeepAirFlowCaption), this);
    keepAir_->setObjectName(QStringLiteral("CBKeepAirFlow"));
    connect(keepAir_, &QCheckBox::toggled, this, [this](bool on) { form_.KeepAirFlow = on; });
    grid->addWidget(keepAir_, row++, 0, 1, 4);

    auto* autoRow = new QHBoxLayout;
    auto* faceArea = new QPushButton(Q(TFatForm::kAutoFaceArea), this);
    faceArea->setObjectName(QStringLiteral("AutoFaceArea"));
    faceArea->setAutoDefault(false);
    connect(faceArea, &QPushButton::clicked, this, [this] { AutoSize(TFatForm::asFaceArea); });
    auto* rowsFins = new QPushButton(Q(TFatForm::kAutoRowsFins), this);
    rowsFins->setObjectName(QStringLiteral("AutoRowsFins"));
    rowsFins->setAccessibleName(tr("Auto Rows and Fins"));
    rowsFins->setAutoDefault(false);
    connect(rowsFins, &QPushButton::clicked, this, [this] { AutoSize(TFatForm::asRowsFins); });
    auto* settingsBtn = new QToolButton(this);
    settingsBtn->setObjectName(QStringLiteral("SettingsBtn"));
    settingsBtn->setText(tr("Settings..."));
    settingsBtn->setToolTip(tr("Settings"));
    settingsBtn->setAccessibleName(tr("Settings"));
    connect(settingsBtn, &QToolButton::clicked, this, [this] {
        CommitFocused();
        form_.SettingsBtnClick();
        ShowForm();
    });
    autoRow->addWidget(faceArea);
    autoRow->addWidget(rowsFins);
    autoRow->addWidget(settingsBtn);
    autoRow->addStretch();
    grid->addLayout(autoRow, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    summary_ = new TSummaryBrowser(this);
    summary_->setObjectName(QStringLiteral("HTMLViewer1"));
    summary_->setAccessibleName(tr("Summary"));
    summary_->setOpenLinks(false);
    summary_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 44);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 3);
    top->addWidget(summary_, 2);

    auto* buttons = new QDialogButtonBox(this);
    auto* help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("HelpButton"));
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [this] {
        std::string folder;
        try {
            folder = Folders().CommonFolder;
        } catch (const std::exception&) {
        }
        const std::string page = folder + TFatForm::kHelpFile;
        if (OpenFile)
            OpenFile(page);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(Q(page)).absoluteFilePath()));
    });
    auto* accept = buttons->addButton(tr("&Accept"), QDialogButtonBox::AcceptRole);
    accept->setObjectName(QStringLiteral("AcceptButton"));
    accept->setAutoDefault(false);
    auto* cancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(buttons);
}

int TFatFormWindow::EditCoil(TVelkoForm& design, TCondCoil& coil, double designDuty,
                             std::string& modelName, std::string& makerName) {
    form_.Open(coil, designDuty, [&design] { design.ApplyEditorModel(); });
    // The coil maker dialog offers "Edit Coil Database" when the program has an editor for it.
    form_.DatabaseEditAllowed = static_cast<bool>(form_.MakerForm().OnEditDatabase);
    const int result = exec();
    if (result != QDialog::Accepted) return mrCancel;
    modelName = coil.GetModel();
    makerName = coil.Tube->Rec().Mnf;
    return mrOk;
}

void TFatFormWindow::showEvent(QShowEvent* e) {
    if (!e->spontaneous()) {
        form_.FormShow();
        keepAir_->setChecked(form_.KeepAirFlow);
        ShowForm();
        edits_[TFatForm::ffFinHeight]->setFocus();
        edits_[TFatForm::ffFinHeight]->selectAll();
    }
    QDialog::showEvent(e);
}

void TFatFormWindow::done(int result) {
    // The field being typed in counts as left before the window decides.
    if (result == QDialog::Accepted) CommitFocused();
    if (result == QDialog::Accepted)
        form_.Accept();
    else
        form_.Cancel();
    form_.Placement = {x(), y(), width(), height()};
    form_.SaveSettings();
    QDialog::done(result);
}

void TFatFormWindow::ShowForm() {
    for (TBoundFmtEdit* e : edits_)
        e->Refresh();
    for (TUnitsLink* u : units_)
        u->Refresh();
    for (int m = 0; m < 3; ++m)
        materials_[static_cast<std::size_t>(m)]->setCurrentIndex(
            form_.MaterialIndex(static_cast<TFatForm::TMaterialCombo>(m)));
    serp_->SetText(Q(form_.SerpentineText()));
    summary_->setHtml(Q(form_.SummaryHtml()));
    setWindowTitle(Q(form_.Caption()));
}

void TFatFormWindow::FieldExit(TFatForm::TField field) {
    form_.FieldExit(field);
    ShowForm();
}

void TFatFormWindow::Spin(TFatForm::TField field, bool up) {
    if (!form_.Spin(field, up)) QApplication::beep();
    ShowForm();
    edits_[field]->selectAll();
}

void TFatFormWindow::CommitFocused() {
    // Buttons and link labels do not take the focus, so the field being typed in has not been
    // left yet: it counts as left before the command runs.
    if (QWidget* w = focusWidget())
        for (int f = 0; f < TFatForm::ffCount; ++f)
            if (edits_[static_cast<std::size_t>(f)] == w &&
                form_.Edit(static_cast<TFatForm::TField>(f)).Modified())
                form_.FieldExit(static_cast<TFatForm::TField>(f));
}

void TFatFormWindow::AutoSize(TFatForm::TAutoSize search) {
    CommitFocused();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    form_.AutoSize(search);
    QGuiApplication::restoreOverrideCursor();
    ShowForm();
}

} // namespace velko::gui
