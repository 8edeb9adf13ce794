#include "gui/controls/TxEntryGridAccessible.h"

#include "gui/controls/TxEntryGridView.h"

#include <QAccessible>

namespace velko::gui {

namespace {

class TEntryGridCellAccessible : public QAccessibleInterface {
public:
    TEntryGridCellAccessible(TEntryGridAccessible* table, int index)
        : table_(table), index_(index) {}

    bool isValid() const override { return table_ && table_->View(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table_->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return table_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    int Col() const { return index_ % table_->Columns(); }
    int Row() const { return index_ / table_->Columns(); }
    QString text(QAccessible::Text t) const override {
        TEntryGridView* v = table_->View();
        if (!v) return {};
        const TEntryGrid& g = v->Grid();
        if (t == QAccessible::Name) {
            if (g.EditorMode() && Col() == g.EditorCol() && Row() == g.EditorRow())
                return QString::fromStdString(v->Grid().Editor().Text());
            return QString::fromStdString(g.Cells(Col(), Row()));
        }
        if (t == QAccessible::Description && Row() >= g.FixedRows)
            return QString::fromStdString(g.Cells(0, Row())); // the row's property
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        TEntryGridView* v = table_->View();
        if (!v) return {};
        const QRect r = v->CellRect(Col(), Row());
        return QRect(v->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        return Row() < (table_->View() ? table_->View()->Grid().FixedRows : 1)
                   ? QAccessible::ColumnHeader
                   : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        TEntryGridView* v = table_->View();
        if (!v) return s;
        const TEntryGrid& g = v->Grid();
        s.focusable = Row() >= g.FixedRows;
        s.selectable = s.focusable;
        s.selected = Col() == g.Col() && Row() == g.Row();
        s.focused = s.selected && v->hasFocus();
        s.disabled = !g.GetRowEnabled(Row());
        s.readOnly = Col() != 1;
        return s;
    }

private:
    TEntryGridAccessible* table_;
    int index_;
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("velko::gui::TEntryGridView") && object &&
        object->isWidgetType())
        return new TEntryGridAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

TEntryGridAccessible::TEntryGridAccessible(QWidget* w)
    : QAccessibleWidget(w, QAccessible::Table) {}

TEntryGridAccessible::~TEntryGridAccessible() {
    for (QAccessible::Id id : cells_)
        if (id) QAccessible::deleteAccessibleInterface(id);
}

TEntryGridView* TEntryGridAccessible::View() const {
    return qobject_cast<TEntryGridView*>(widget());
}

int TEntryGridAccessible::Columns() const {
    TEntryGridView* v = View();
    return v ? std::max(v->Grid().ColCount(), 1) : 1;
}

int TEntryGridAccessible::childCount() const {
    TEntryGridView* v = View();
    return v ? v->Grid().ColCount() * v->Grid().RowCount() : 0;
}

QAccessibleInterface* TEntryGridAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    if (cells_.size() < static_cast<std::size_t>(childCount()))
        cells_.resize(static_cast<std::size_t>(childCount()), 0);
    QAccessible::Id& id = cells_[static_cast<std::size_t>(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(
            new TEntryGridCellAccessible(const_cast<TEntryGridAccessible*>(this), index));
    return QAccessible::accessibleInterface(id);
}

int TEntryGridAccessible::indexOfChild(const QAccessibleInterface* c) const {
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i] && QAccessible::accessibleInterface(cells_[i]) == c)
            return static_cast<int>(i);
    return -1;
}

QAccessibleInterface* TEntryGridAccessible::childAt(int x, int y) const {
    TEntryGridView* v = View();
    if (!v) return nullptr;
    int col = 0, row = 0;
    if (!v->CellAt(v->viewport()->mapFromGlobal(QPoint(x, y)), col, row)) return nullptr;
    return child(row * Columns() + col);
}

QAccessibleInterface* TEntryGridAccessible::focusChild() const {
    TEntryGridView* v = View();
    if (!v || !v->hasFocus()) return nullptr;
    return child(v->Grid().Row() * Columns() + v->Grid().Col());
}

QString TEntryGridAccessible::text(QAccessible::Text t) const {
    return QAccessibleWidget::text(t);
}

void InstallEntryGridAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

} // namespace velko::gui
