// The entry grid driven by keys and by the mouse inside the design window: the range check with
// its clamp and beep, the drop-down list, the units pop-up, keyboard moves, and the cells as
// assistive technology sees them.

#include "support/GuiTest.h"

#include "app/TxVelkoCoilDlg.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>

#include <cmath>

using namespace velko;
using namespace velko::gui;
using namespace velko::guitest;

namespace {
QString Cell(TGuiSession& s, int col, int row) {
    return QString::fromStdString(s.Design().Grid.Cells(col, row));
}
} // namespace

class TestEntryGrid : public QObject {
    Q_OBJECT
private slots:
    void outOfRangeEntryIsClampedAndStaysOpen();
    void escapeRestoresTheTypedText();
    void refusedCharactersBeep();
    void dropDownByMouse();
    void dropDownByKeys();
    void unitsPopupByMouse();
    void unitsPopupByKeys();
    void keyboardMovesAndTab();
    void cellsAreAccessible();
    void columnBordersDragToNewWidths();
    void cleanup();
};

void TestEntryGrid::cleanup() {
    if (QWidget* w = QApplication::activePopupWidget()) w->close();
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
}

void TestEntryGrid::outOfRangeEntryIsClampedAndStaysOpen() {
    TGuiSession s;
    QSignalSpy beeps(&s.Grid(), &TEntryGridView::beeped);
    TypeIntoRow(s.Grid(), vrBarometer, QStringLiteral("125"));
    QCOMPARE(beeps.count(), 1);
    QVERIFY(s.Design().Grid.EditorMode());
    QCOMPARE(QString::fromStdString(s.Design().Grid.Editor().Text()), QStringLiteral("120.000"));
    // The clamped value was applied nonetheless.
    QCOMPARE(s.Design().FPressure, 120.0);
    // Within half a percent of the bound passes as typed.
    QTest::keyClick(&s.Grid(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&s.Grid(), QStringLiteral("120.5"));
    QTest::keyClick(&s.Grid(), Qt::Key_Return);
    QCOMPARE(beeps.count(), 1);
    QVERIFY(!s.Design().Grid.EditorMode());
    QCOMPARE(Cell(s, 1, vrBarometer), QStringLiteral("120.500"));
}

void TestEntryGrid::escapeRestoresTheTypedText() {
    TGuiSession s;
    TEntryGridView& g = s.Grid();
    ClickCell(g, 1, vrCondensing);
    QTest::keyClicks(&g, QStringLiteral("60"));
    QCOMPARE(QString::fromStdString(s.Design().Grid.Editor().Text()), QStringLiteral("60"));
    QTest::keyClick(&g, Qt::Key_Escape);
    QCOMPARE(QString::fromStdString(s.Design().Grid.Editor().Text()), QStringLiteral("49.0"));
    QTest::keyClick(&g, Qt::Key_Return);
    QCOMPARE(Cell(s, 1, vrCondensing), QStringLiteral("49.0"));
}

void TestEntryGrid::refusedCharactersBeep() {
    TGuiSession s;
    QSignalSpy beeps(&s.Grid(), &TEntryGridView::beeped);
    ClickCell(s.Grid(), 1, vrAirVolume);
    QTest::keyClicks(&s.Grid(), QStringLiteral("2x"));
    QCOMPARE(beeps.count(), 1);
    QCOMPARE(QString::fromStdString(s.Design().Grid.Editor().Text()), QStringLiteral("2"));
    // An enum row takes no typing.
    QTest::keyClick(&s.Grid(), Qt::Key_Return);
    ClickCell(s.Grid(), 1, vrRefrigerant);
    QTest::keyClicks(&s.Grid(), QStringLiteral("R"));
    QCOMPARE(beeps.count(), 2);
    QVERIFY(!s.Design().Grid.EditorMode());
}

void TestEntryGrid::dropDownByMouse() {
    TGuiSession s;
    TEntryGridView& g = s.Grid();
    ClickCell(g, 1, vrCalculate);
    const QRect button = g.DropDownButtonRect();
    QVERIFY(!button.isEmpty());
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
    TDropDownListView* list = g.DropDownList();
    QVERIFY(list);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentRow(), 0);
    // The list opens under the cell.
    const QRect cell = g.CellRect(1, vrCalculate);
    QCOMPARE(list->geometry().top(), g.viewport()->mapToGlobal(cell.topLeft()).y() + 1 + g.RowHeight());
    const QRect item = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QVERIFY(!g.DropDownList());
    QCOMPARE(Cell(s, 1, vrCalculate), QStringLiteral("Coil Size"));
    QCOMPARE(StatusText(s.Window(), 0), QStringLiteral("Modified"));
    QVERIFY(!s.Design().Grid.GetRowEnabled(vrModel));
}

void TestEntryGrid::dropDownByKeys() {
    TGuiSession s;
    TEntryGridView& g = s.Grid();
    ClickCell(g, 1, vrRefrigerant);
    const auto items = s.Design().Grid.GetEnumItems(vrRefrigerant);
    QVERIFY(items.size() > 3);
    QTest::keyClick(&g, Qt::Key_F4);
    TDropDownListView* list = g.DropDownList();
    QVERIFY(list);
    QCOMPARE(QApplication::activePopupWidget(), list);
    // Opening it changed nothing.
    QCOMPARE(StatusText(s.Window(), 0), QStringLiteral("Ready..."));
    const int start = list->currentRow();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(Cell(s, 1, vrRefrigerant), QString::fromStdString(items[start + 1]));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!g.DropDownList());
    QCOMPARE(Cell(s, 1, vrRefrigerant), QString::fromStdString(items[start + 2]));
    QCOMPARE(StatusText(s.Window(), 0), QStringLiteral("Modified"));
    // Left and Right step through the items without the list, wrapping at the ends.
    ClickCell(g, 1, vrCalculate);
    QTest::keyClick(&g, Qt::Key_Left);
    QCOMPARE(Cell(s, 1, vrCalculate), QStringLiteral("Coil Size"));
    QTest::keyClick(&g, Qt::Key_Right);
    QCOMPARE(Cell(s, 1, vrCalculate), QStringLiteral("Heat Rejection"));
}

void TestEntryGrid::unitsPopupByMouse() {
    TGuiSession s;
    TEntryGridView& g = s.Grid();
    bool shown = false;
    WhenPopup([&](QWidget* popup) {
        auto* list = qobject_cast<QListWidget*>(popup);
        QVERIFY(list);
        shown = true;
        QCOMPARE(list->currentItem()->text(), QStringLiteral("m³/s"));
        QListWidgetItem* cfm = list->findItems(QStringLiteral("cfm"), Qt::MatchExactly).value(0);
        QVERIFY(cfm);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(cfm).center());
    });
    const double volume = s.Design().Grid.GetValue(1, vrAirVolume).AsFloat();
    ClickCell(g, 2, vrAirVolume);
    QTRY_VERIFY(shown);
    QCOMPARE(Cell(s, 2, vrAirVolume), QStringLiteral("cfm"));
    // The same flow in base units, to the digits the cfm text holds.
    QVERIFY(std::abs(s.Design().Grid.GetValue(1, vrAirVolume).AsFloat() - volume) < 1e-6);
    QVERIFY(Cell(s, 1, vrAirVolume).toDouble() > 2000);
}

void TestEntryGrid::unitsPopupByKeys() {
    TGuiSession s;
    TEntryGridView& g = s.Grid();
    ClickCell(g, 1, vrCondensing);
    // Right moves from the value to the units cell; Enter opens the pop-up there.
    QTest::keyClick(&g, Qt::Key_Right);
    QCOMPARE(s.Design().Grid.Col(), 2);
    bool shown = false;
    WhenPopup([&](QWidget* popup) {
        shown = true;
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    QTest::keyClick(&g, Qt::Key_Return);
    QTRY_VERIFY(shown);
    QCOMPARE(Cell(s, 2, vrCondensing), QStringLiteral("°F"));
    QCOMPARE(Cell(s, 1, vrCondensing), QStringLiteral("120.2"));
}

void TestEntryGrid::keyboardMovesAndTab() {
    TGuiSession s;
    TEntryGridView& g = s.Grid();
    ClickCell(g, 1, vrBarometer);
    QTest::keyClick(&g, Qt::Key_Down);
    QCOMPARE(s.Design().Grid.Row(), int(vrOnCoil));
    QTest::keyClick(&g, Qt::Key_Tab);
    QCOMPARE(s.Design().Grid.Col(), 2);
    QTest::keyClick(&g, Qt::Key_Tab);
    QCOMPARE(s.Design().Grid.Col(), 0);
    QCOMPARE(s.Design().Grid.Row(), int(vrAirVolume));
    QTest::keyClick(&g, Qt::Key_Backtab);
    QCOMPARE(s.Design().Grid.Row(), int(vrOnCoil));
    // Typing on a selected value starts an edit that replaces the value; Enter applies it.
    QTest::keyClick(&g, Qt::Key_Left);
    QCOMPARE(s.Design().Grid.Col(), 1);
    QTest::keyClicks(&g, QStringLiteral("30"));
    QTest::keyClick(&g, Qt::Key_Return);
    QCOMPARE(Cell(s, 1, vrOnCoil).left(5), QStringLiteral("30.0/"));
}

void TestEntryGrid::cellsAreAccessible() {
    TGuiSession s;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&s.Grid());
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->childCount(), 3 * 10);
    QAccessibleInterface* label = table->child(3 * vrBarometer + 0);
    QAccessibleInterface* value = table->child(3 * vrBarometer + 1);
    QAccessibleInterface* units = table->child(3 * vrBarometer + 2);
    QVERIFY(label && value && units);
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("Barometer"));
    QCOMPARE(value->text(QAccessible::Name), QStringLiteral("101.325"));
    QCOMPARE(units->text(QAccessible::Name), QStringLiteral("kPa"));
    QCOMPARE(value->role(), QAccessible::Cell);
    QCOMPARE(table->indexOfChild(value), 3 * vrBarometer + 1);
    QVERIFY(table->child(3 * vrModel + 1)->state().disabled == false);
}

void TestEntryGrid::columnBordersDragToNewWidths() {
    TGuiSession s;
    TEntryGridView& g = s.Grid();
    const int before = s.Design().Grid.ColWidths()[0];
    const QPoint border(g.CellRect(0, 0).right() + 1, g.CellRect(0, 3).center().y());
    QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, border);
    QMouseEvent move(QEvent::MouseMove, QPointF(border + QPoint(25, 0)),
                     QPointF(g.viewport()->mapToGlobal(border + QPoint(25, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &move);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, border + QPoint(25, 0));
    QCOMPARE(s.Design().Grid.ColWidths()[0], before + 25);
    // Kept for the next start.
    QVERIFY(s.Close());
    TSessionOptions o;
    o.FreshSettings = false;
    TGuiSession again(o);
    QCOMPARE(again.Design().Grid.ColWidths()[0], before + 25);
}

VELKO_GUI_TEST_MAIN(TestEntryGrid)
#include "TestEntryGrid.moc"
