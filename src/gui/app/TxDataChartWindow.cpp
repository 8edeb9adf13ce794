#include "gui/app/TxDataChartWindow.h"

#include "app/TxAppServices.h"
#include "gui/app/TxChartPanelView.h"
#include "gui/app/TxQtChartPainter.h"
#include "gui/app/TxQtImage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velko::gui {

TDataChartWindow::TDataChartWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("DataChart");
    setWindowTitle(QString::fromStdString(fallback_.Caption));
    setAccessibleName(windowTitle());
    setSizeGripEnabled(true);

    view_ = new TChartPanelView(&fallback_.Panel, this);
    side_ = new QWidget(this);
    side_->setObjectName("SidePanel");
    side_->setFixedWidth(TDataChart::SidePanelWidth);

    auto* sideLayout = new QVBoxLayout(side_);
    sideLayout->setContentsMargins(8, fallback_.Panel.TopMargin, 4, 8);
    sideLayout->setSpacing(4);
    const QFont font = ToQFont(fallback_.Panel.FontLabels);
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(QString("Data %1").arg(i), side_);
        l->setObjectName(QString("Label%1").arg(i));
        l->setFont(font);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText,
                     ToQColor(TDataChart::RowColors[static_cast<std::size_t>(i)]));
        l->setPalette(pal);
        l->hide();
        labels_[static_cast<std::size_t>(i)] = l;
        sideLayout->addWidget(l);
    }
    sideLayout->addSpacing(12);
    auto valueLabel = [&](const char* name) {
        auto* l = new QLabel(side_);
        l->setObjectName(name);
        l->setFont(font);
        l->setWordWrap(true);
        sideLayout->addWidget(l);
        return l;
    };
    duty_ = valueLabel("DutyLabel");
    fluid_ = valueLabel("FluidLabel");
    air_ = valueLabel("AirLabel");
    sideLayout->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(side_);
    resize(fallback_.WindowWidth(), fallback_.Panel.Height);

    connect(view_, &TChartPanelView::doubleClicked, this, &TDataChartWindow::CopyToClipboard);
}

void TDataChartWindow::Prepare(TDataChart& chart) {
    chart_ = &chart;
    chart.FormActivate();
    view_->SetPanel(&chart.Panel);
    setWindowTitle(QString::fromStdString(chart.Caption));
    setAccessibleName(windowTitle());
    for (int i = 0; i < 4; ++i) {
        QLabel* l = labels_[static_cast<std::size_t>(i)];
        l->setText(QString::fromStdString(chart.SeriesLabels[static_cast<std::size_t>(i)]));
        l->setAccessibleName(l->text());
        l->setVisible(chart.LabelVisible(i));
    }
    duty_->setText(QString::fromStdString(chart.DutyLabel));
    fluid_->setText(QString::fromStdString(chart.FluidLabel));
    air_->setText(QString::fromStdString(chart.AirLabel));
    for (QLabel* l : {duty_, fluid_, air_})
        l->setAccessibleName(l->text());
    view_->update();
}

int TDataChartWindow::ShowChart(TDataChart& chart) {
    Prepare(chart);
    return exec();
}

void TDataChartWindow::CopyToClipboard() {
    const QImage picture = view_->Picture();
    if (Clipboard) {
        Clipboard->SetImage(ToRgbImage(picture));
        return;
    }
    QGuiApplication::clipboard()->setImage(picture);
}

void TDataChartWindow::done(int r) {
    QDialog::done(r);
    // The window keeps no reference to a chart that may go away with its design.
    chart_ = &fallback_;
    view_->SetPanel(&fallback_.Panel);
}

} // namespace velko::gui
