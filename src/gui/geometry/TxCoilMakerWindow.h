#pragma once
// The coil maker dialog over the core's TCoilMakerForm: the maker list, the maker's tube entries
// (a double click accepts), the current tube, the hidden "Edit Coil Database" button, Accept and
// Cancel.

#include "geometry/TxCoilMakerDlg.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QToolButton;
class QTableWidget;

namespace velko::gui {

class TCoilMakerWindow : public QDialog {
    Q_OBJECT
public:
    TCoilMakerWindow(TCoilMakerForm& form, QWidget* parent = nullptr);

    TCoilMakerForm& Form() { return form_; }
    QTableWidget* Entries() const { return list_; }
    QComboBox* Makers() const { return makers_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    void ShowLists();
    void ShowRows();
    TCoilMakerForm& form_;
    QComboBox* makers_ = nullptr;
    QTableWidget* list_ = nullptr;
    QLabel* current_ = nullptr;
    QToolButton* editDatabase_ = nullptr;
    bool filling_ = false;
};

} // namespace velko::gui
