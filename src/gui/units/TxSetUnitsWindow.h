#pragma once
// The "Customise Units" window over the unit preferences (TSetUnitsForm): one row per quantity
// in use with its unit choices, the Metric and Imperial presets, Accept and Cancel, and a status
// line with the conversion from the quantity's first unit to the chosen one.

#include "units/TxSetUnitsForm.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QTableWidget;
class QToolBar;

namespace velko::gui {

class TSetUnitsWindow : public QDialog {
    Q_OBJECT
public:
    explicit TSetUnitsWindow(TSetUnitsForm& logic, QWidget* parent = nullptr);

    TSetUnitsForm& Logic() { return logic_; }
    QTableWidget* Grid() const { return grid_; }
    QLabel* StatusLine() const { return status_; }
    // The unit chooser of a data row (1-based, as the logic numbers them).
    QComboBox* RowCombo(int row) const;

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ShowRows();   // the combos show the logic's selections
    void ShowStatus();
    void KeepPlacement();

    TSetUnitsForm& logic_;
    QToolBar* tools_;
    QTableWidget* grid_;
    QLabel* status_;
    bool filling_ = false;
};

} // namespace velko::gui
