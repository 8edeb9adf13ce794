#pragma once
// The location picker on screen ("Select Location"): the database and region drop-downs, the
// sorted list of places and the table of the chosen place, over the core's TSelectLocationForm.

#include "psychro/TxSelectLocation.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

namespace velko::gui {

class TSelectLocationWindow : public QDialog {
    Q_OBJECT
public:
    explicit TSelectLocationWindow(QWidget* parent = nullptr);

    // Shows the picker modally on form; answers 1 (Accept or a double click) or 2.
    int Execute(TSelectLocationForm& form);
    // The window is showing form (used by Execute and by tests that drive a shown window).
    void Attach(TSelectLocationForm* form);

    QComboBox* DatabaseBox() const { return database_; }
    QComboBox* RegionBox() const { return region_; }
    QListWidget* PlaceList() const { return places_; }
    QTableWidget* Table() const { return table_; }
    QLabel* StatusPanel(int i) const { return status_[i]; }

    // Brings the widgets up to date with the form.
    void Refresh();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    TSelectLocationForm* form_ = nullptr;
    QComboBox* database_ = nullptr;
    QComboBox* region_ = nullptr;
    QListWidget* places_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* status_[2] = {nullptr, nullptr};
    bool refreshing_ = false;
};

} // namespace velko::gui
