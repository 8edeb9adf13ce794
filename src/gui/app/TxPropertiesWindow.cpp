#include "gui/app/TxPropertiesWindow.h"

#include "files/TxErrors.h"
#include "files/TxFolders.h"
#include "files/TxIniFiles.h"
#include "files/TxSettings.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace velko::gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

std::string ProgramKey() {
    try {
        return "Software\\Orvantis\\" + Folders().ProgramBaseName;
    } catch (const EVelkoError&) {
        return std::string();
    }
}

// The holder keeps comment lines separated by CR LF; the edit field by LF.
QString CommentsToField(const std::string& text) {
    QString s = Q(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

std::string FieldToComments(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return S(s);
}

QLineEdit* MakeLine(QWidget* parent, const char* name, const QString& accessible) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAccessibleName(accessible);
    return e;
}

} // namespace

TPropertiesWindow::TPropertiesWindow(TPropertiesForm& holder, QWidget* parent)
    : QDialog(parent), holder_(holder) {
    setObjectName(QString::fromLatin1(kFormName));
    setWindowTitle(QString::fromLatin1(kCaption));
    setAccessibleName(QString::fromLatin1(kCaption));

    name_ = MakeLine(this, "edProjectName", QStringLiteral("Project name"));
    number_ = MakeLine(this, "edProjectNumber", QStringLiteral("Project number"));
    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("edDescription"));
    description_->setAccessibleName(QStringLiteral("Comments"));
    description_->setTabChangesFocus(true);
    author_ = MakeLine(this, "edAuthor", QStringLiteral("Author"));
    company_ = MakeLine(this, "edCompany", QStringLiteral("Company"));
    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("edDate"));
    date_->setAccessibleName(QStringLiteral("Date"));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    date_->setMinimumDate(QDate(1900, 1, 1));
    if (QLineEdit* inner = date_->findChild<QLineEdit*>()) inner->setAccessibleName(QStringLiteral("Date"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Project &name:"), name_);
    form->addRow(QStringLiteral("Project n&umber:"), number_);
    form->addRow(QStringLiteral("&Comments:"), description_);
    form->addRow(QStringLiteral("&Author:"), author_);
    form->addRow(QStringLiteral("C&ompany:"), company_);
    form->addRow(QStringLiteral("&Date:"), date_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addWidget(buttons);

    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    name_->setMinimumWidth(em * 24);
    description_->setMinimumHeight(fontMetrics().lineSpacing() * 5);
    resize(sizeHint());
    RestorePosition();
    ShowValues();
}

void TPropertiesWindow::ShowValues() {
    name_->setText(Q(holder_.edProjectName));
    number_->setText(Q(holder_.edProjectNumber));
    description_->setPlainText(CommentsToField(holder_.edDescription));
    author_->setText(Q(holder_.edAuthor));
    company_->setText(Q(holder_.edCompany));
    QDate d(holder_.edDate.Year, holder_.edDate.Month, holder_.edDate.Day);
    date_->setDate(d.isValid() ? d : QDate::currentDate());
}

void TPropertiesWindow::StoreValues() {
    holder_.edProjectName = S(name_->text());
    holder_.edProjectNumber = S(number_->text());
    holder_.edDescription = FieldToComments(description_->toPlainText());
    holder_.edAuthor = S(author_->text());
    holder_.edCompany = S(company_->text());
    const QDate d = date_->date();
    holder_.edDate = TCivilDate{d.year(), d.month(), d.day()};
}

bool TPropertiesWindow::Edit() {
    ShowValues();
    return exec() == QDialog::Accepted;
}

void TPropertiesWindow::accept() {
    StoreValues();
    QDialog::accept();
}

void TPropertiesWindow::done(int r) {
    SavePosition();
    QDialog::done(r);
}

void TPropertiesWindow::RestorePosition() {
    const std::string key = ProgramKey();
    if (key.empty() || !Settings().SectionExists(key, kFormName)) return;
    TWindowRect r{Settings().ReadInteger(key, kFormName, "Left", x()),
                  Settings().ReadInteger(key, kFormName, "Top", y()), width(), height()};
    TScreenSize size{1920, 1080};
    if (QScreen* screen = QApplication::primaryScreen())
        size = {screen->geometry().width(), screen->geometry().height()};
    ClampWindowPosition(r, size);
    move(r.Left, r.Top);
}

void TPropertiesWindow::SavePosition() {
    const std::string key = ProgramKey();
    if (key.empty()) return;
    Settings().WriteInteger(key, kFormName, "Left", x());
    Settings().WriteInteger(key, kFormName, "Top", y());
    Settings().WriteInteger(key, kFormName, "Width", width());
    Settings().WriteInteger(key, kFormName, "Height", height());
}

} // namespace velko::gui
