#pragma once
// The entry grid for assistive technology: a table whose children are its cells, each named by
// the text it shows, so a screen reader reads "Barometer", "101.325", "kPa" row by row.

#include <QAccessibleWidget>

#include <vector>

namespace velko::gui {

class TEntryGridView;

class TEntryGridAccessible : public QAccessibleWidget {
public:
    explicit TEntryGridAccessible(QWidget* w);
    ~TEntryGridAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

    TEntryGridView* View() const;
    int Columns() const;

private:
    mutable std::vector<QAccessible::Id> cells_;
};

// Registers the factory once per process.
void InstallEntryGridAccessibility();

} // namespace velko::gui
