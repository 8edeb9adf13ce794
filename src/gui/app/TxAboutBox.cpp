#include "gui/app/TxAboutBox.h"

#include "gui/app/QtServices.h"

#include "app/TxAutomationServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace velko::gui {

namespace {

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAccessibleName(text);
    return label;
}

QLabel* MakeLink(const QString& caption, const QString& url, const char* name, QWidget* parent) {
    auto* label = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), caption.toHtmlEscaped()),
        parent);
    label->setObjectName(QLatin1String(name));
    label->setAccessibleName(caption);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(true);
    return label;
}

} // namespace

TAboutBox::TAboutBox(const TAboutContent& content, std::string programBaseName, QWidget* parent)
    : QDialog(parent), baseName_(std::move(programBaseName)) {
    const bool splash = !content.ShowButtons;
    setObjectName(splash ? QStringLiteral("SplashPanel") : QStringLiteral("AboutBox"));
    setWindowTitle(Q(content.Caption));
    setAccessibleName(Q(content.Caption));
    if (splash) setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);

    // The splash stands on the desktop without a title bar: a frame of its own sets it off.
    QWidget* body = this;
    if (splash) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("SplashFrame"));
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* single = new QVBoxLayout(this);
        single->setContentsMargins(0, 0, 0, 0);
        single->addWidget(frame);
        body = frame;
    }
    auto* outer = new QVBoxLayout(body);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setAccessibleName(Q(content.ProductName));
    const int side = fontMetrics().height() * 4;
    icon->setPixmap(QIcon(QStringLiteral(":/velko/velko.svg")).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    head->addWidget(icon);

    auto* texts = new QVBoxLayout;
    QLabel* product = MakeLabel(Q(content.ProductName), "ProductName", this);
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    product->setFont(big);
    texts->addWidget(product);
    texts->addWidget(MakeLabel(Q(content.Description), "Description", this));
    texts->addWidget(MakeLabel(Q(content.Version), "Version", this));
    if (!content.Comment.empty()) texts->addWidget(MakeLabel(Q(content.Comment), "Comment", this));
    if (!content.WebLink.empty())
        texts->addWidget(MakeLink(Q(content.WebLink), Q(content.WebLink), "WebLink", this));
    if (!content.HelpPage.empty())
        texts->addWidget(MakeLink(QStringLiteral("Help: Coils.htm"),
                                  QUrl::fromLocalFile(Q(content.HelpPage)).toString(), "HelpLink",
                                  this));
    texts->addStretch(1);
    head->addLayout(texts, 1);
    outer->addLayout(head);

    if (splash) {
        outer->setContentsMargins(side / 2, side / 2, side, side / 2);
        return;
    }

    outer->addWidget(MakeLabel(QStringLiteral("Data and their sources:"), "DataCaption", this));
    auto* data = new QPlainTextEdit(this);
    data->setObjectName(QStringLiteral("DataText"));
    data->setAccessibleName(QStringLiteral("Data and their sources"));
    data->setReadOnly(true);
    data->setPlainText(Q(DataAttributions() +
                         "\n\nLicence of the location climate data (openstudio-standards):\n\n" +
                         LocationLicenceText()));
    const QFontMetrics fm = data->fontMetrics();
    data->setMinimumSize(fm.averageCharWidth() * 80, fm.lineSpacing() * 14);
    outer->addWidget(data, 1);

    auto* bottom = new QHBoxLayout;
    splashCheck_ = new QCheckBox(QStringLiteral("Show splash screen at start-up"), this);
    splashCheck_->setObjectName(QStringLiteral("SplashCheck"));
    splashCheck_->setAccessibleName(splashCheck_->text());
    splashCheck_->setChecked(content.ShowSplash);
    connect(splashCheck_, &QCheckBox::toggled, this,
            [this](bool on) { WriteSplashSetting(baseName_, on); });
    bottom->addWidget(splashCheck_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setAccessibleName(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    bottom->addWidget(buttons);
    outer->addLayout(bottom);
}

void ShowAboutBox(QWidget* parent, const std::string& programBaseName) {
    TAboutBox box(AboutContent(programBaseName, false), programBaseName, parent);
    box.exec();
}

TSplashPanel::TSplashPanel(const std::string& programBaseName)
    : panel_(std::make_unique<TAboutBox>(AboutContent(programBaseName, true), programBaseName)) {
    panel_->show();
    shown_.start();
    // Painted before the windows are built.
    QApplication::processEvents();
}

TSplashPanel::~TSplashPanel() = default;

void TSplashPanel::WaitForDisplayTime() {
    const int wait = SplashWaitTime(shown_.elapsed());
    if (wait <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    loop.exec();
}

void TSplashPanel::Close() {
    panel_->close();
}

} // namespace velko::gui
