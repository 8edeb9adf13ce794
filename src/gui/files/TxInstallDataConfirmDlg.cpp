#include "gui/files/TxInstallDataConfirmDlg.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace velko::gui {

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

QPushButton* MakeButton(QWidget* parent, const char* text, const char* hint, const char* name) {
    auto* b = new QPushButton(Q(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(Q(hint));
    b->setAccessibleName(QString(Q(text)).remove(QLatin1Char('&')));
    b->setAutoDefault(false);
    return b;
}

QPlainTextEdit* MakeText(QWidget* parent, const char* name, const QString& accessible) {
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    t->setAccessibleName(accessible);
    return t;
}

} // namespace

TInstallDataConfirmDlg::TInstallDataConfirmDlg(QWidget* parent) : QDialog(parent) {
    using namespace installnotice;
    setObjectName(QStringLiteral("InstallDataConfirm"));
    setWindowTitle(Q(kCaption));
    setAccessibleName(Q(kCaption));
    setSizeGripEnabled(true);

    auto* top = new QHBoxLayout;
    auto* later = MakeButton(this, kDecideLater, kDecideLaterHint, "btnDecideLater");
    auto* all = MakeButton(this, kAcceptAll, kAcceptAllHint, "btnAcceptAll");
    top->addWidget(later);
    top->addWidget(all);
    top->addStretch(1);

    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    splitter_->setChildrenCollapsible(false);

    auto* upper = new QWidget(splitter_);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    userText_ = MakeText(upper, "memUserData", QStringLiteral("Your data"));
    auto* keep = MakeButton(upper, kKeep, kKeepHint, "btnKeep");
    upperLayout->addWidget(userText_, 1);
    auto* keepRow = new QHBoxLayout;
    keepRow->addStretch(1);
    keepRow->addWidget(keep);
    upperLayout->addLayout(keepRow);

    auto* lower = new QWidget(splitter_);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    installText_ = MakeText(lower, "memInstallData", QStringLiteral("Installed data"));
    auto* use = MakeButton(lower, kUseInstall, kUseInstallHint, "btnUseInstall");
    use->setDefault(true);
    lowerLayout->addWidget(installText_, 1);
    auto* useRow = new QHBoxLayout;
    useRow->addStretch(1);
    useRow->addWidget(use);
    lowerLayout->addLayout(useRow);

    splitter_->addWidget(upper);
    splitter_->addWidget(lower);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter_, 1);

    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(em * 40, fontMetrics().height() * 30);

    connect(keep, &QPushButton::clicked, this,
            [this] { done(static_cast<int>(TInstallDataResult::idKeep)); });
    connect(use, &QPushButton::clicked, this,
            [this] { done(static_cast<int>(TInstallDataResult::idUseInstall)); });
    connect(later, &QPushButton::clicked, this,
            [this] { done(static_cast<int>(TInstallDataResult::idDecideLater)); });
    connect(all, &QPushButton::clicked, this,
            [this] { done(static_cast<int>(TInstallDataResult::idAcceptAll)); });
    use->setFocus();
}

void TInstallDataConfirmDlg::reject() {
    // Escape and the window's close button are the cancel button: decide later.
    done(static_cast<int>(TInstallDataResult::idDecideLater));
}

void TInstallDataConfirmDlg::SetNotice(const TInstallNotice& notice) {
    setWindowTitle(QString::fromStdString(notice.Caption));
    userText_->setPlainText(QString::fromStdString(notice.UserText));
    installText_->setPlainText(QString::fromStdString(notice.InstallText));
}

TInstallDataResult TInstallDataConfirmDlg::Ask(const TInstallNotice& notice) {
    SetNotice(notice);
    if (auto* use = findChild<QPushButton*>(QStringLiteral("btnUseInstall"))) use->setFocus();
    int r = exec();
    if (r < 0 || r > static_cast<int>(TInstallDataResult::idAcceptAll))
        return TInstallDataResult::idDecideLater;
    return static_cast<TInstallDataResult>(r);
}

QtInstallDataConfirm::~QtInstallDataConfirm() { FileDone(); }

TInstallDataResult QtInstallDataConfirm::Confirm(const TInstallNotice& notice) {
    if (!dlg_) dlg_ = new TInstallDataConfirmDlg(parent_);
    return dlg_->Ask(notice);
}

void QtInstallDataConfirm::FileDone() {
    delete dlg_;
    dlg_ = nullptr;
}

} // namespace velko::gui
