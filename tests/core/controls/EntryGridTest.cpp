// The entry grid's rows: building them from row specifications, values through the display
// units, the row operations and the editing behaviour a view drives.

#include <tuple>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <iomanip>
#include <vector>

#include <gtest/gtest.h>

#include "controls/TxEntryGrid.h"
#include "controls/TxInplaceEdit.h"
#include "controls/TxUnitsForm.h"
#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "files/TxUserPrompt.h"
#include "TestRandom.h"
#include "units/TxUnits.h"

namespace velko {
namespace {

// The rows of the condenser window.
const std::vector<std::string> kCondenserLines = {
    "Property; Value; Units",
    "Coil Model; %s; ; PE",
    "Barometer; %0.3f; kPa; PE; 70; 120",
    "On Coil; %0.1f/%0.1f; °C; PE; 0; 55",
    "Air Volume; %0.3f; m³/s; NPE; 0.1; 20",
    "Refrigerant; enum; ; R22",
    "Calculate; enum; ; Heat Rejection; Coil Size",
};
enum { rModel = 1, rBarometer, rOnCoil, rAirVolume, rRefrigerant, rCalculate };

class EntryGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousPrompt_ = SetUserPrompt(&prompt);
        previousPopup_ = SetUnitsPopup(&popup);
        grid.OnDoSetData = [this](TEntryGrid&, int col, int row) { setData.push_back({col, row}); };
    }
    void TearDown() override {
        SetUserPrompt(previousPrompt_);
        SetUnitsPopup(previousPopup_);
    }
    void LoadCondenser() { grid.SetLines(kCondenserLines); }

    TScriptedPrompt prompt;
    TScriptedUnitsPopup popup;
    TEntryGrid grid;
    std::vector<std::pair<int, int>> setData;

private:
    IUserPrompt* previousPrompt_ = nullptr;
    IUnitsPopup* previousPopup_ = nullptr;
};

TEST_F(EntryGridTest, CondenserLinesBuildTypedRows) {
    LoadCondenser();
    ASSERT_EQ(grid.RowCount(), 7);
    EXPECT_TRUE(prompt.Shown().empty());
    EXPECT_EQ(grid.Cells(0, 0), "Property");
    EXPECT_EQ(grid.Cells(2, 0), "Units");

    const TField* model = grid.Field(rModel);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(typeid(*model), typeid(TField));
    EXPECT_EQ(model->FormatStr, "%s");
    EXPECT_EQ(model->EditorKind, ekPropertyEditor);
    EXPECT_EQ(grid.Cells(1, rModel), "");

    const auto* baro = dynamic_cast<const TNumField*>(grid.Field(rBarometer));
    ASSERT_NE(baro, nullptr);
    EXPECT_EQ(typeid(*baro), typeid(TNumField));
    EXPECT_EQ(baro->RangeLo, 70);
    EXPECT_EQ(baro->RangeHi, 120);
    EXPECT_EQ(baro->Step, 1.0);
    EXPECT_EQ(baro->EditorKind, ekPropertyEditor);
    EXPECT_EQ(baro->Decimals(), 3);
    EXPECT_EQ(grid.Cells(1, rBarometer), "0.000");
    EXPECT_EQ(grid.Cells(2, rBarometer), "kPa");

    EXPECT_NE(dynamic_cast<const TDelimNumField*>(grid.Field(rOnCoil)), nullptr);
    EXPECT_EQ(grid.Cells(1, rOnCoil), "0.0/0.0");
    EXPECT_EQ(grid.Cells(2, rOnCoil), "°C");
    EXPECT_EQ(grid.Field(rAirVolume)->EditorKind, ekNone);

    EXPECT_EQ(grid.GetEnumItems(rRefrigerant), std::vector<std::string>{"R22"});
    EXPECT_EQ(grid.GetEnumItems(rCalculate),
              (std::vector<std::string>{"Heat Rejection", "Coil Size"}));
    EXPECT_EQ(grid.Cells(1, rCalculate), "Heat Rejection");
    EXPECT_EQ(grid.GetValue(1, rCalculate), TVariant(0));
    EXPECT_EQ(grid.Field(rCalculate)->EditorKind, ekDropDown);
    EXPECT_TRUE(grid.GetEnumItems(rBarometer).empty());
}

TEST_F(EntryGridTest, RowSpecificationVariants) {
    grid.SetLines({"H",
                   "Done;CHECK",                     // keyword in any case
                   "Count; %d; ; spin; 0; 10; 2",    // integer row, spin editor, step 2
                   "Note; Text here",                // a format without a conversion
                   "Flow; %0.3f; m³/s; NPE",         // numeric without bounds
                   "Empty; enum;;",                  // enum without items
                   "Ratio ; %4.2g ;;Spin; -1 ; 1 ;", // trailing delimiter, blanks
                   "Bad; %0.2f; ; ; 1; x"});         // unreadable high bound
    ASSERT_EQ(grid.RowCount(), 8);
    EXPECT_NE(dynamic_cast<const TBoolField*>(grid.Field(1)), nullptr);
    EXPECT_EQ(grid.Cells(1, 1), "");
    EXPECT_EQ(grid.GetValue(1, 1), TVariant(false));

    const auto* count = dynamic_cast<const TNumField*>(grid.Field(2));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->EditorKind, ekSpin);
    EXPECT_EQ(count->Step, 2.0);
    EXPECT_EQ(grid.Cells(1, 2), "0");

    EXPECT_EQ(typeid(*grid.Field(3)), typeid(TField));
    EXPECT_EQ(grid.Field(3)->FormatStr, "Text here");

    // the rows that could not be built are text rows, each reported once with its label
    for (int row : {4, 7}) {
        EXPECT_EQ(typeid(*grid.Field(row)), typeid(TField)) << row;
        EXPECT_EQ(grid.Field(row)->FormatStr, "%S");
        EXPECT_EQ(grid.Cells(1, row), "");
    }
    EXPECT_EQ(grid.Cells(2, 4), "m³/s");
    ASSERT_EQ(prompt.Shown().size(), 2u);
    EXPECT_EQ(prompt.Shown()[0].text, "Error initialising Flow");
    EXPECT_EQ(prompt.Shown()[1].text, "Error initialising Bad");

    EXPECT_TRUE(grid.GetEnumItems(5).empty());
    EXPECT_EQ(grid.Cells(1, 5), "");
    EXPECT_EQ(grid.GetValue(1, 5), TVariant(-1));

    const auto* ratio = dynamic_cast<const TNumField*>(grid.Field(6));
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(grid.Cells(0, 6), "Ratio");
    EXPECT_EQ(ratio->RangeLo, -1);
    EXPECT_EQ(ratio->Step, 1.0);
    EXPECT_EQ(grid.Cells(1, 6), "   0");
}

TEST_F(EntryGridTest, SplitRowSpecKeepsInnerEmptyPieces) {
    EXPECT_EQ(SplitRowSpec(" a ;; b ;"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitRowSpec("a|b", '|'), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitRowSpec(""), std::vector<std::string>{""});
}

TEST_F(EntryGridTest, HeaderOnlyAndEmptyLines) {
    grid.SetLines({"Property; Value; Units"});
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_NE(grid.Field(0), nullptr);
    EXPECT_EQ(grid.Field(1), nullptr);
    grid.SetLines({});
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Field(0), nullptr);
    EXPECT_EQ(grid.Field(1), nullptr);
    // without fields, values are plain cell texts
    grid.SetValue(1, 1, 2.5);
    EXPECT_EQ(grid.GetValue(1, 1), TVariant("2.5"));
}

TEST_F(EntryGridTest, RebuildDiscardsRowState) {
    LoadCondenser();
    grid.SetRowUnits(rBarometer, utPressureBar, 0, 1, ft_Fixed);
    grid.SetRowEnabled(rBarometer, false);
    grid.SetEnumItems(rRefrigerant, {"R22", "R134a"});
    LoadCondenser();
    EXPECT_FALSE(grid.HasRowUnits(rBarometer));
    EXPECT_TRUE(grid.GetRowEnabled(rBarometer));
    EXPECT_EQ(grid.GetEnumItems(rRefrigerant).size(), 1u);
    EXPECT_EQ(grid.Cells(2, rBarometer), "kPa");
}

TEST_F(EntryGridTest, PairRowConvertsEachPartSeparately) {
    LoadCondenser();
    EXPECT_EQ(grid.GetValue(1, rOnCoil), TVariant("0.0/0.0"));
    grid.SetCells(1, rOnCoil, "");
    EXPECT_EQ(grid.GetValue(1, rOnCoil), TVariant("0.0/0.0"));

    grid.SetValue(1, rOnCoil, "35/24");
    grid.SetRowUnits(rOnCoil, utTemperature, 0, 1, ft_Fixed);
    EXPECT_EQ(grid.Cells(1, rOnCoil), "95.0/75.2");
    EXPECT_EQ(grid.Cells(2, rOnCoil), "°F");
    EXPECT_EQ(grid.Field(rOnCoil)->FormatStr, "%0.1f/%0.1f");
    grid.SetCells(1, rOnCoil, "24.0/17.0");
    EXPECT_EQ(grid.GetValue(1, rOnCoil), TVariant("-4.4/-8.3"));
    // a single number reads alone and shows in the first half of the format
    grid.SetCells(1, rOnCoil, "50");
    EXPECT_EQ(grid.GetValue(1, rOnCoil), TVariant("10"));
    grid.SetValue(1, rOnCoil, "10");
    EXPECT_EQ(grid.Cells(1, rOnCoil), "50.0");
    // text that does not read passes through, and a bad value leaves the cell alone
    grid.SetCells(1, rOnCoil, "warm/wet");
    EXPECT_EQ(grid.GetValue(1, rOnCoil), TVariant("warm/wet"));
    grid.SetValue(1, rOnCoil, "x/y");
    EXPECT_EQ(grid.Cells(1, rOnCoil), "warm/wet");
}

TEST_F(EntryGridTest, NumberRowShowsDisplayUnitsAndReadsBaseUnits) {
    LoadCondenser();
    grid.SetRowUnits(rAirVolume, utAirFlowPrim, 0, 0, ft_Fixed);
    grid.SetValue(1, rAirVolume, 2.0);
    EXPECT_EQ(grid.Cells(1, rAirVolume), "2.000");
    grid.SetRowUnitsValue(rAirVolume, 4);
    EXPECT_EQ(grid.Cells(1, rAirVolume), "4237.76");
    EXPECT_EQ(grid.Cells(2, rAirVolume), "cfm");
    EXPECT_NEAR(grid.GetValue(1, rAirVolume).AsFloat(), 2.0, 1e-5);
    EXPECT_EQ(grid.GetRowUnitsValue(rAirVolume), 4);
    EXPECT_EQ(grid.GetRowUnitsType(rAirVolume), utAirFlowPrim);
    EXPECT_NEAR(grid.GetRangeLo(rAirVolume), 0.1 * 2118.880003, 1e-6);
    EXPECT_NEAR(grid.GetRangeHi(rAirVolume), 20 * 2118.880003, 1e-6);
    // typed text is cleaned before it is read
    grid.SetCells(1, rAirVolume, " 2118.88 0003 ");
    EXPECT_NEAR(grid.GetValue(1, rAirVolume).AsFloat(), 1.0, 1e-9);
    // a value that is not a number leaves the cell unchanged
    grid.SetValue(1, rAirVolume, "lots");
    EXPECT_EQ(grid.Cells(1, rAirVolume), " 2118.88 0003 ");
    // an index past the table is clamped to its last unit
    grid.SetRowUnitsValue(rAirVolume, 9);
    EXPECT_EQ(grid.GetRowUnitsValue(rAirVolume), 4);
}

TEST_F(EntryGridTest, FormatTypesAndCustomConversion) {
    grid.SetLines({"H", "Small; %0.3f; ; ; 0; 1", "Scaled; %0.2f; x; ; 0; 100", "N; %d;;;0;9"});
    grid.SetRowUnits(1, utNone, 0, 0, ft_AutoOverride);
    grid.SetValue(1, 1, 0.0456);
    EXPECT_EQ(grid.Cells(1, 1), "0.0456");
    grid.SetValue(1, 1, 12.3456);
    EXPECT_EQ(grid.Cells(1, 1), "12.346");
    grid.SetRowSigDigs(1, 3);
    grid.SetRowUnits(1, utNone, 0, 0, ft_Auto);
    grid.SetValue(1, 1, 123.456);
    EXPECT_EQ(grid.Cells(1, 1), "123");

    // utNone with a custom linear conversion keeps the window's units text and the format
    grid.SetValue(1, 2, 10.0);
    grid.SetRowUnits(2, utNone, 0, 0, ft_Fixed, 2.5, 1.0);
    EXPECT_EQ(grid.Cells(1, 2), "26.00");
    EXPECT_EQ(grid.Cells(2, 2), "x");
    EXPECT_DOUBLE_EQ(grid.GetValue(1, 2).AsFloat(), 10.0);
    EXPECT_DOUBLE_EQ(grid.GetRangeHi(2), 251.0);

    // ft_Manual keeps the row's own format across a unit change
    grid.SetRowUnits(2, utLengthPrim, 0, 0, ft_Manual);
    grid.SetValue(1, 2, 1.0);
    grid.SetRowUnitsValue(2, 2);
    EXPECT_EQ(grid.Cells(1, 2), "1000.00");

    grid.SetValue(1, 3, 6.6);
    EXPECT_EQ(grid.Cells(1, 3), "7");
    EXPECT_EQ(grid.GetValue(1, 3), TVariant(7));
}

TEST_F(EntryGridTest, TwoColumnGridWritesSymbolIntoLabel) {
    grid.SetColCount(2);
    grid.SetLines({"Property; Value", "Length, m; %0.3f; ; ; 0; 100", "Width; %0.3f; ; ; 0; 100"});
    grid.SetRowUnits(1, utLengthPrim, 0, 4, ft_Fixed);
    grid.SetRowUnits(2, utLengthPrim, 0, 4, ft_Fixed);
    EXPECT_EQ(grid.Cells(0, 1), "Length,ft");
    EXPECT_EQ(grid.Cells(0, 2), "Width");
    // with the units column switched off nothing is written
    grid.SetUnitsColumn(-1);
    grid.SetRowUnitsValue(1, 0);
    EXPECT_EQ(grid.Cells(0, 1), "Length,ft");
}

TEST_F(EntryGridTest, RowOperationsReportWrongRows) {
    LoadCondenser();
    struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { grid.SetRowUnits(rModel, utPressure, 0, 0, ft_Fixed); },
         "Error setting units, row 1"},
        {[&] { grid.SetRowUnitsValue(rCalculate, 1); }, "Error setting units value, row 6"},
        {[&] { grid.SetRowSigDigs(rModel, 3); }, "Error setting significant digits, row 1"},
        {[&] { grid.SetPropertyEditor(99, nullptr, nullptr); },
         "Error setting property editor, row 99"},
        {[&] { grid.SetEnumItems(rBarometer, {"a"}); }, "Error setting enum strings, row 2"},
        {[&] { grid.SetRowEnabled(42, false); }, "Error setting enabled row 42"},
        {[&] { EXPECT_EQ(grid.GetRangeLo(rModel), 0.0); }, "Error getting range lo, row 1"},
        {[&] { EXPECT_EQ(grid.GetRangeHi(-1), 0.0); }, "Error getting range hi, row -1"},
        {[&] { EXPECT_EQ(grid.GetRowUnitsValue(rCalculate), 0); },
         "Error getting units value, row 6"},
        {[&] { EXPECT_EQ(grid.GetRowUnitsType(rModel), utNone); },
         "Error getting units type, row 1"},
    };
    for (const auto& c : cases) {
        prompt.Clear();
        c.call();
        ASSERT_EQ(prompt.Shown().size(), 1u) << c.message;
        EXPECT_EQ(prompt.LastText(), c.message);
    }
    EXPECT_TRUE(grid.GetRowEnabled(42)); // a missing row counts as enabled
    EXPECT_FALSE(grid.HasRowUnits(rModel));
    EXPECT_EQ(grid.Cells(1, rBarometer), "0.000"); // left unchanged
}

TEST_F(EntryGridTest, SelectingCellsShowsTheRowsControls) {
    LoadCondenser();
    grid.SetLines({"H", "Count; %d; ; Spin; 0; 10", "Done; check", "Calc; enum; ; A; B",
                   "P; %0.3f; kPa; PE; 70; 120"});
    std::vector<int> selected;
    grid.OnSelectCell = [&](TEntryGrid&, int, int row, bool& can) {
        selected.push_back(row);
        can = row != 3 || grid.GetRowEnabled(3);
    };
    EXPECT_TRUE(grid.SelectCell(1, 1));
    EXPECT_EQ(grid.AuxControls(), (TAuxControls{false, true, false, false}));
    EXPECT_TRUE(grid.SelectCell(1, 2));
    EXPECT_EQ(grid.AuxControls(), (TAuxControls{false, false, false, true}));
    EXPECT_TRUE(grid.SelectCell(1, 3));
    EXPECT_EQ(grid.AuxControls(), (TAuxControls{true, false, false, false}));
    EXPECT_TRUE(grid.SelectCell(1, 4));
    EXPECT_EQ(grid.AuxControls(), (TAuxControls{false, false, true, false}));
    EXPECT_EQ(grid.CurrentFormatStr(), "%0.3f");
    EXPECT_DOUBLE_EQ(grid.CurrentRangeHi(), 120);
    // label and units columns show nothing; disabled rows neither
    EXPECT_TRUE(grid.SelectCell(2, 4));
    EXPECT_EQ(grid.AuxControls(), TAuxControls{});
    grid.SetRowEnabled(3, false);
    EXPECT_FALSE(grid.SelectCell(1, 3));
    EXPECT_EQ(grid.AuxControls(), TAuxControls{});
    EXPECT_FALSE(grid.SelectCell(1, 0)); // the header row is fixed
    EXPECT_EQ(selected, (std::vector<int>{1, 2, 3, 4, 4, 3}));
    // the units change of the selected row refreshes the editor's range
    grid.SetRowUnits(4, utPressureBar, 0, 1, ft_Fixed);
    grid.SelectCell(1, 4);
    grid.SetRowUnitsValue(4, 0);
    EXPECT_DOUBLE_EQ(grid.CurrentRangeHi(), 120);
    EXPECT_EQ(grid.CurrentFormatStr(), "%0.3f");
}

TEST_F(EntryGridTest, EditorOpensOnlyWhereTextCanBeTyped) {
    LoadCondenser();
    grid.SetLines({"H", "A; %0.3f; ; ; 0; 1", "B; enum; ; x", "C; check", "D; %s"});
    const struct {
        int col, row;
        bool opens;
    } cases[] = {{1, 1, true},  {0, 1, false}, {2, 1, false},
                 {1, 2, false}, {1, 3, false}, {1, 4, true}};
    for (const auto& c : cases) {
        grid.SelectCell(c.col, c.row);
        EXPECT_EQ(grid.ShowEditor(), c.opens) << c.col << "," << c.row;
        grid.CommitEditor();
    }
    grid.SetRowEnabled(1, false);
    grid.SelectCell(1, 1);
    EXPECT_FALSE(grid.ShowEditor());
    grid.SetRowEnabled(1, true);
    grid.OnCanEditShow = [](TEntryGrid&, int, int, bool& can) { can = false; };
    EXPECT_FALSE(grid.ShowEditor());
    grid.OnCanEditShow = nullptr;
    grid.Options &= ~xgoEditing;
    EXPECT_FALSE(grid.ShowEditor());
}

TEST_F(EntryGridTest, CommitValidatesInDisplayUnitsAndAlwaysRaisesSetData) {
    LoadCondenser();
    int beeps = 0;
    grid.OnBeep = [&] { ++beeps; };
    grid.SetRowUnits(rBarometer, utPressureBar, 0, 0, ft_Fixed);
    grid.SetValue(1, rBarometer, 101.325);
    grid.SelectCell(1, rBarometer);

    // unchanged text: still committed and reported
    ASSERT_TRUE(grid.KeyDown(TGridKey::Enter));
    ASSERT_TRUE(grid.EditorMode());
    EXPECT_EQ(grid.Editor().SelLength(), 7);
    EXPECT_TRUE(grid.KeyDown(TGridKey::Enter));
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(setData, (std::vector<std::pair<int, int>>{{1, rBarometer}}));

    // typing filter, then an entry beyond the range: clamped, beeped, and the editor keeps the
    // selection and stays open with the clamped text
    grid.ShowEditor();
    EXPECT_FALSE(grid.Editor().KeyPress(U'k'));
    for (char32_t c : std::u32string_view(U"125"))
        grid.Editor().KeyPress(c);
    EXPECT_FALSE(grid.SelectCell(1, rAirVolume));
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(grid.Row(), rBarometer);
    EXPECT_TRUE(grid.EditorMode());
    EXPECT_TRUE(grid.Editor().Modified());
    EXPECT_EQ(grid.Editor().Text(), "120.000");
    // the text is still written and reported
    EXPECT_EQ(grid.Cells(1, rBarometer), "120.000");
    EXPECT_EQ(setData.size(), 2u);
    // within 0.5 % of the bound the entry stands as typed
    grid.Editor().SelectAll();
    grid.Editor().Paste("120.5");
    EXPECT_TRUE(grid.SelectCell(1, rAirVolume));
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(1, rBarometer), "120.500");
    EXPECT_DOUBLE_EQ(grid.GetValue(1, rBarometer).AsFloat(), 120.5);
    EXPECT_EQ(setData.size(), 3u);

    // the same bounds in Psi: the range follows the display unit
    grid.SetRowUnitsValue(rBarometer, 1);
    grid.SelectCell(1, rBarometer);
    grid.ShowEditor();
    grid.Editor().SelectAll();
    grid.Editor().Paste("10");
    grid.FocusLost();
    EXPECT_EQ(grid.Cells(1, rBarometer), "10.1526");
    EXPECT_TRUE(grid.CommitEditor()); // the clamped text passes the second time

    // Escape restores the text the editor opened with
    grid.ShowEditor();
    grid.Editor().SelectAll();
    grid.Editor().Paste("17");
    EXPECT_TRUE(grid.KeyDown(TGridKey::Escape));
    EXPECT_EQ(grid.Editor().Text(), "10.1526");
}

TEST_F(EntryGridTest, SpinStepsToMultiplesOfTheStep) {
    grid.SetLines({"H", "S; %0.1f; ; Spin; -3; 3; 0.5", "T; %0.1f; ; Spin; 0; 1; 0.1",
                   "U; %0.5f; ; Spin; 0; 10; 1"});
    grid.SelectCell(1, 1);
    const struct {
        const char* shown;
        bool up;
        const char* after;
    } cases[] = {{"1.2", true, "1.5"},    {"1.5", true, "2.0"},   {"1.2", false, "1.0"},
                 {"1.5", false, "1.0"},   {"-1.2", true, "-1.0"}, {"-1.2", false, "-1.5"},
                 {"0.0", true, "0.5"},    {"0.0", false, "-0.5"}, {"2.9", true, "3.0"},
                 {"-2.8", false, "-3.0"}, {"3.0", true, "3.0"},   {"-3.0", false, "-3.0"}};
    for (const auto& c : cases) {
        grid.SetCells(1, 1, c.shown);
        setData.clear();
        c.up ? grid.SpinUp() : grid.SpinDown();
        EXPECT_EQ(grid.Cells(1, 1), c.after) << c.shown << (c.up ? " up" : " down");
    }
    // at the bound nothing happens, not even the set-data event
    EXPECT_TRUE(setData.empty());
    // a step that does not divide exactly still moves on
    grid.SelectCell(1, 2);
    grid.SetCells(1, 2, "0.3");
    grid.SpinUp();
    EXPECT_EQ(grid.Cells(1, 2), "0.4");
    EXPECT_EQ(setData, (std::vector<std::pair<int, int>>{{1, 2}}));
    // a value shown just short of a multiple is not that multiple: it moves to it
    grid.SelectCell(1, 3);
    for (const auto& [shown, up, after] :
         {std::tuple{"0.99999", true, "1.00000"}, std::tuple{"1.99999", false, "1.00000"},
          std::tuple{"2.00000", true, "3.00000"}}) {
        grid.SetCells(1, 3, shown);
        up ? grid.SpinUp() : grid.SpinDown();
        EXPECT_EQ(grid.Cells(1, 3), after) << shown << (up ? " up" : " down");
    }
}

TEST_F(EntryGridTest, EnumCyclesAndWraps) {
    LoadCondenser();
    grid.SelectCell(1, rCalculate);
    EXPECT_TRUE(grid.KeyDown(TGridKey::Right));
    EXPECT_EQ(grid.Cells(1, rCalculate), "Coil Size");
    EXPECT_TRUE(grid.KeyDown(TGridKey::Right));
    EXPECT_EQ(grid.Cells(1, rCalculate), "Heat Rejection");
    EXPECT_TRUE(grid.KeyDown(TGridKey::Left));
    EXPECT_EQ(grid.Cells(1, rCalculate), "Coil Size");
    grid.DblClick();
    EXPECT_EQ(grid.GetValue(1, rCalculate), TVariant(0));
    EXPECT_EQ(setData.size(), 4u);
    EXPECT_EQ(setData.back(), std::make_pair(1, int(rCalculate)));
    // a value not among the items reads -1 and Right starts from the first item
    grid.SetCells(1, rCalculate, "?");
    EXPECT_EQ(grid.GetValue(1, rCalculate), TVariant(-1));
    grid.KeyDown(TGridKey::Right);
    EXPECT_EQ(grid.Cells(1, rCalculate), "Heat Rejection");
    // an index outside the items leaves the cell alone
    grid.SetValue(1, rCalculate, 5);
    EXPECT_EQ(grid.Cells(1, rCalculate), "Heat Rejection");
    // disabled rows and other rows do not cycle
    grid.SetRowEnabled(rCalculate, false);
    EXPECT_FALSE(grid.KeyDown(TGridKey::Right));
    grid.SelectCell(1, rBarometer);
    EXPECT_FALSE(grid.KeyDown(TGridKey::Left));
}

TEST_F(EntryGridTest, DropDownListWritesEachSelection) {
    LoadCondenser();
    grid.SetEnumItems(rRefrigerant, {"R22", "R134a", "R404A"});
    grid.SetValue(1, rRefrigerant, 1);
    grid.SelectCell(1, rRefrigerant);
    grid.DropDownClick();
    ASSERT_TRUE(grid.DropDownList().Visible);
    EXPECT_EQ(grid.DropDownList().ItemIndex, 1);
    EXPECT_EQ(grid.DropDownList().Items.size(), 3u);
    grid.ListKeyUp(TGridKey::Down, 2);
    EXPECT_EQ(grid.Cells(1, rRefrigerant), "R404A");
    EXPECT_TRUE(grid.DropDownList().Visible);
    grid.ListMouseUp(0);
    EXPECT_EQ(grid.Cells(1, rRefrigerant), "R22");
    EXPECT_FALSE(grid.DropDownList().Visible);
    EXPECT_EQ(setData.size(), 2u);
    grid.DropDownClick();
    grid.MouseMoveOverGrid(1, rRefrigerant); // still over the cell
    EXPECT_TRUE(grid.DropDownList().Visible);
    grid.MouseMoveOverGrid(0, rRefrigerant);
    EXPECT_FALSE(grid.DropDownList().Visible);
}

TEST_F(EntryGridTest, CheckBoxToggles) {
    grid.SetLines({"H", "Done; check"});
    grid.SelectCell(1, 1);
    grid.CheckBoxClick();
    EXPECT_EQ(grid.Cells(1, 1), "[x]");
    EXPECT_EQ(grid.GetValue(1, 1), TVariant(true));
    grid.SetCells(1, 1, "[X]");
    grid.CheckBoxClick();
    EXPECT_EQ(grid.Cells(1, 1), "[ ]");
    EXPECT_EQ(setData.size(), 2u);
}

TEST_F(EntryGridTest, PropertyEditorResults) {
    LoadCondenser();
    int calls = 0;
    int answer = 1;
    int context = 7;
    grid.SetPropertyEditor(
        rBarometer,
        [&](void* ctx, TVariant& value) {
            ++calls;
            EXPECT_EQ(ctx, &context);
            EXPECT_DOUBLE_EQ(value.AsFloat(), 0.0);
            value = 95.5;
            return answer;
        },
        &context);
    grid.SelectCell(1, rBarometer);
    EXPECT_EQ(grid.PropertyEditClick(), 1);
    EXPECT_EQ(grid.Cells(1, rBarometer), "95.500");
    EXPECT_EQ(setData.size(), 1u);
    answer = 2;
    grid.SetValue(1, rBarometer, 0.0);
    EXPECT_EQ(grid.PropertyEditClick(), 2);
    EXPECT_EQ(grid.Cells(1, rBarometer), "0.000");
    EXPECT_EQ(setData.size(), 1u);
    EXPECT_EQ(calls, 2);
    // a row without a callback does nothing
    grid.SelectCell(1, rModel);
    EXPECT_EQ(grid.PropertyEditClick(), 0);
}

TEST_F(EntryGridTest, UnitsColumnClickChangesRowUnits) {
    LoadCondenser();
    grid.SetRowUnits(rAirVolume, utAirFlowPrim, 0, 0, ft_Fixed);
    grid.SetValue(1, rAirVolume, 2.0);
    grid.SetUnitsCallback(ShowUnitsPopup);
    std::vector<int> afterClick;
    grid.OnAfterRightClick = [&](TEntryGrid&, int row) { afterClick.push_back(row); };
    popup.QueueChoice(4);
    grid.MouseDown(2, rAirVolume, 300, 200);
    ASSERT_EQ(popup.Calls().size(), 1u);
    EXPECT_EQ(popup.Calls()[0].unitsType, utAirFlowPrim);
    EXPECT_EQ(popup.Calls()[0].itemIndex, 0);
    EXPECT_EQ(popup.Calls()[0].x, 300);
    EXPECT_EQ(grid.Cells(1, rAirVolume), "4237.76");
    EXPECT_EQ(grid.Cells(2, rAirVolume), "cfm");
    EXPECT_EQ(afterClick, std::vector<int>{rAirVolume});
    // rows without a quantity and clicks outside the units column open nothing
    grid.MouseDown(2, rBarometer, 0, 0);
    grid.MouseDown(1, rAirVolume, 0, 0);
    grid.SetUnitsColumn(-1);
    grid.MouseDown(2, rAirVolume, 0, 0);
    EXPECT_EQ(popup.Calls().size(), 1u);
    EXPECT_EQ(afterClick.size(), 2u); // the barometer row still got its event
}

TEST_F(EntryGridTest, PreferredUnitsReachNumericRows) {
    LoadCondenser();
    IPreferredUnitsGrid& g = grid;
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_TRUE(g.IsNumericRow(rOnCoil));
    EXPECT_FALSE(g.IsNumericRow(rCalculate));
    grid.SetRowUnits(rOnCoil, utTemperature, 0, 0, ft_Fixed);
    grid.SetValue(1, rOnCoil, "20/10");
    g.SetRowUnitsValue(rOnCoil, 1);
    EXPECT_EQ(g.GetRowUnitsType(rOnCoil), utTemperature);
    EXPECT_EQ(grid.Cells(1, rOnCoil), "68.0/50.0");
}

TEST(AuxLayoutTest, ControlsSitAtTheRightEndOfTheCell) {
    const TAuxLayout l = LayoutAuxControls({100, 40, 60, 17}, 17, false);
    EXPECT_EQ(l.Button, (TRect{143, 40, 17, 17}));
    EXPECT_EQ(l.SpinUp, (TRect{143, 40, 17, 9}));
    EXPECT_EQ(l.SpinDown, (TRect{143, 49, 17, 9}));
    EXPECT_EQ(l.CheckBox, (TRect{101, 40, 15, 17}));
    const TAuxLayout b = LayoutAuxControls({100, 40, 60, 24}, 24, true);
    EXPECT_EQ(b.Button, (TRect{138, 42, 24, 24}));
    EXPECT_EQ(b.CheckBox, (TRect{103, 42, 18, 20}));
}

TEST(AuxLayoutTest, DropDownListSize) {
    EXPECT_EQ(DropDownListRect({10, 20, 60, 16}, 1, 16, 14, {30, 40}), (TRect{11, 37, 61, 42}));
    // six or more items show six; long texts widen the list only below 200 pixels
    EXPECT_EQ(DropDownListRect({0, 0, 60, 16}, 1, 16, 14, {1, 1, 1, 1, 1, 150, 300}).Height, 84);
    EXPECT_EQ(DropDownListRect({0, 0, 60, 16}, 1, 16, 14, {1, 1, 1, 1, 1, 150, 300}).Width, 158);
}

TEST(UnitsFormTest, ListsTheQuantitysSymbols) {
    const TUnitsForm form(utPressureBar, 1);
    ASSERT_EQ(form.Items().size(), 6u);
    EXPECT_EQ(form.Items()[0], "kPa");
    EXPECT_EQ(form.Items()[1], "Psi");
    EXPECT_EQ(form.PopupHeight(13), 85);
    EXPECT_EQ(TUnitsForm::PopupWidth(20), 60);
    EXPECT_EQ(TUnitsForm::PopupWidth(70), 80);
}


// The numbers an air entry gives through the on-coil row (set, then read back) follow from the
// entry alone: the same bits as the row's own texts give, in °C and in °F, for typed entries,
// rounding ties, negatives, one digit, a wet bulb above the dry bulb and a lone dry bulb. Where
// the row does something else with the entry, the short way declines.
TEST_F(EntryGridTest, PairRowNumbersAreWhatTheRowGivesBack) {
    LoadCondenser();
    std::vector<std::string> entries = {
        "26.25/19.35", "26.35/19.45", "-0.05/-0.15", "-0.04/0.04", "5/3",      "20/25",
        " 35 / 24 ",   "+5/-3",       "2.5e1/1.5E1", "35.25/24.13", "0/0",     "99.95/-60.05",
        "30",          "26.25",       "-0.05",       " 7 ",         "-59.95",  "99.94",
        "0.05",        "1e1",         "24.999999999999996/0.15000000000000002"};
    velko::test::XorShift64 next(0x2545F4914F6CDD1Dull);
    auto typed = [&] {
        const int decimals = static_cast<int>(next() % 5);
        const double v = (static_cast<double>(next() % 170000) - 65000) / 1000.0;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        return std::string(buf);
    };
    for (int i = 0; i < 4000; ++i) {
        entries.push_back(typed() + "/" + typed());
        entries.push_back(typed());
        // A tie of the row's last digit, as the text of the double nearest to it.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g/%.17g",
                      (static_cast<double>(next() % 1600) - 600 + 0.5) / 10.0,
                      (static_cast<double>(next() % 1600) - 600 + 0.5) / 10.0);
        entries.push_back(buf);
    }
    const std::vector<std::string> declined = {"1/2/3", "abc/1", "/5", "35C/24C", "1e400/2",
                                               "", "x", "1e400"};
    auto bits = [](double v) {
        std::uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (const bool fahrenheit : {false, true}) {
        if (fahrenheit) grid.SetRowUnits(rOnCoil, utTemperature, 0, 1, ft_Fixed);
        const auto* f = dynamic_cast<const TDelimNumField*>(grid.Field(rOnCoil));
        ASSERT_NE(f, nullptr);
        for (const std::string& entry : entries) {
            double first = 0, second = 0;
            const int n = PairRowNumbers(f->FormatStr, f->Factor, f->Offset, entry, first, second);
            const bool pair = entry.find('/') != std::string::npos;
            // A lone number of 100 or more comes back from the row in 4 significant digits.
            const bool lone = !pair && !fahrenheit && std::fabs(StrToFloat(entry)) < 99.95;
            ASSERT_EQ(n, pair ? 2 : lone ? 1 : 0) << entry;
            if (n == 0) continue;
            grid.SetValue(1, rOnCoil, TVariant(entry));
            const std::string held = grid.GetValue(1, rOnCoil).AsString();
            const size_t slash = held.find('/');
            ASSERT_EQ(slash != std::string::npos, pair) << entry << " -> " << held;
            EXPECT_EQ(bits(first), bits(StrToFloat(held.substr(0, slash)))) << entry << " -> " << held;
            if (pair) {
                EXPECT_EQ(bits(second), bits(StrToFloat(held.substr(slash + 1))))
                    << entry << " -> " << held;
            }
        }
        for (const std::string& entry : declined) {
            double first = 0, second = 0;
            EXPECT_EQ(PairRowNumbers(f->FormatStr, f->Factor, f->Offset, entry, first, second), 0)
                << entry;
        }
    }
    double first = 0, second = 0;
    EXPECT_EQ(PairRowNumbers("%0.3f", 1, 0, "1/2", first, second), 0);
    EXPECT_EQ(PairRowNumbers("%d/%d", 1, 0, "1/2", first, second), 0);
}


// The pair row's numbers of an entry read, as worked out before unconverted rows took the short
// way (each half through the display units and back, rounded on both sides).
int PairRowNumbersOfThroughUnits(std::string_view fmt, double factor, double offset, double a,
                                 double b, double& first, double& second) {
    const bool fixedPair = fmt.size() == 11 && fmt.substr(0, 3) == "%0." && fmt[3] >= '0' &&
                           fmt[3] <= '6' && fmt.substr(4, 5) == std::string_view("f/%0.", 5) &&
                           fmt[9] == fmt[3] && fmt[10] == 'f';
    if (!fixedPair || !std::isfinite(a) || !std::isfinite(b)) return 0;
    const int decimals = fmt[3] - '0';
    try {
        const double shownA = RoundedFixed(ToDisplayUnits(a, factor, offset), decimals);
        const double shownB = RoundedFixed(ToDisplayUnits(b, factor, offset), decimals);
        first = RoundedFixed(FromDisplayUnits(shownA, factor, offset), decimals);
        second = RoundedFixed(FromDisplayUnits(shownB, factor, offset), decimals);
        return 2;
    } catch (const EVelkoError&) {
        return 0;
    }
}

// The short way of an unconverted pair or number row gives the same bits as the way through the
// units, for any finite double: ties of the last digit and the doubles next to them, zeros of both signs,
// denormals, values where the rounding leaves its exact path, and doubles of random bits.
TEST(PairRowNumbers, UnconvertedRowsGiveWhatTheWayThroughTheUnitsGives) {
    velko::test::XorShift64 next(0x9E3779B97F4A7C15ull);
    auto fromBits = [](std::uint64_t b) {
        double v = 0;
        std::memcpy(&v, &b, sizeof v);
        return v;
    };
    auto bits = [](double v) {
        std::uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    std::vector<double> values = {0.0, -0.0, 5e-324, -5e-324, 2.2250738585072014e-308,
                                  1.7976931348623157e308, -1.7976931348623157e308, 0.05, -0.05,
                                  0.5, -0.5, 1e9, 999999999.5, 1e15, 4503599627370496.5,
                                  9007199254740993.0};
    for (int i = 0; i < 20000; ++i) {
        const int d = static_cast<int>(next() % 7);
        const double scale = std::pow(10.0, d);
        const double tie = (static_cast<double>(next() % 2000000) - 1000000 + 0.5) / scale;
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, tie * 2));
        values.push_back((static_cast<double>(next() % 200000) - 100000) / scale); // typed
        values.push_back((static_cast<double>(next() % 1000) + 1e9) / scale);      // large
        std::uint64_t b = next();
        if ((b >> 52 & 0x7FF) == 0x7FF) b ^= std::uint64_t{1} << 62; // finite
        values.push_back(fromBits(b));
    }
    for (const char* fmt : {"%0.0f/%0.0f", "%0.1f/%0.1f", "%0.2f/%0.2f", "%0.3f/%0.3f",
                            "%0.6f/%0.6f", "%0.1f/%0.2f"}) {
        for (size_t i = 0; i < values.size(); ++i) {
            const double a = values[i], b = values[(i * 7919 + 1) % values.size()];
            double first = 1, second = 1, oldFirst = 1, oldSecond = 1;
            const int n = PairRowNumbersOf(fmt, 1.0, 0.0, 2, a, b, first, second);
            ASSERT_EQ(n, PairRowNumbersOfThroughUnits(fmt, 1.0, 0.0, a, b, oldFirst, oldSecond))
                << fmt << " " << a << "/" << b;
            if (n == 0) continue;
            ASSERT_EQ(bits(first), bits(oldFirst)) << fmt << std::setprecision(17) << " " << a;
            ASSERT_EQ(bits(second), bits(oldSecond)) << fmt << std::setprecision(17) << " " << b;
        }
    }
    // A number row the same way: shown through the units, rounded, and back.
    for (const char* fmt : {"%0.0f", "%0.1f", "%0.3f", "%0.6f"}) {
        const int decimals = fmt[3] - '0';
        for (const TFormatType type : {ft_Fixed, ft_Manual}) {
            for (const double v : values) {
                double held = 1;
                ASSERT_TRUE(NumberRowNumber(fmt, type, 1.0, 0.0, v, held)) << fmt << " " << v;
                const double way = FromDisplayUnits(
                    RoundedFixed(ToDisplayUnits(v, 1.0, 0.0), decimals), 1.0, 0.0);
                ASSERT_EQ(bits(held), bits(way)) << fmt << std::setprecision(17) << " " << v;
            }
        }
    }
}

// Halves read from plain decimals give the numbers PairRowNumbersOf gives for what was read,
// bit for bit: as read where the row shows as many decimals or more, and the general way where
// it shows fewer, converts, or the number is too large for the shown digits to be exact.
TEST(PairRowNumbers, PlainDecimalsReadAreHeldAsRead) {
    velko::test::XorShift64 next(0xD1B54A32D192ED03ull);
    auto bits = [](double v) {
        std::uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    auto decimalsOf = [](const std::string& t) {
        const size_t dot = t.find('.');
        return dot == std::string::npos ? 0 : static_cast<int>(t.size() - dot - 1);
    };
    std::vector<std::string> texts = {"0", "-0", "-0.0", "0.000000", "5.", ".5", "-.5",
                                      "999999999", "99999999.9", "9999999.99", "999999.999",
                                      "123456789012345", "12345678901234.5", "0.000001",
                                      "-0.05", "0.15", "2.675", "1.0000005"};
    for (int i = 0; i < 30000; ++i) {
        const int k = static_cast<int>(next() % 8);
        const int digits = 1 + static_cast<int>(next() % 15);
        std::string t = next() % 3 == 0 ? "-" : "";
        std::string d;
        for (int j = 0; j < digits; ++j)
            d += static_cast<char>('0' + next() % 10);
        if (k > 0 && k < digits)
            d.insert(d.size() - static_cast<size_t>(k), ".");
        else if (k > 0)
            d = "." + d;
        texts.push_back(t + d);
    }
    struct Row {
        const char* fmt;
        double factor, offset;
    };
    for (const Row row : {Row{"%0.0f/%0.0f", 1, 0}, Row{"%0.1f/%0.1f", 1, 0},
                          Row{"%0.2f/%0.2f", 1, 0}, Row{"%0.6f/%0.6f", 1, 0},
                          Row{"%0.1f/%0.1f", 1.8, 32}, Row{"%0.1f/%0.1f", 1, 0.5},
                          Row{"%0.1f/%0.2f", 1, 0}}) {
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::string& ta = texts[i];
            const std::string& tb = texts[(i * 7919 + 3) % texts.size()];
            double a = 0, b = 0;
            if (!TryPlainDecimal(ta, a) || !TryPlainDecimal(tb, b)) continue;
            const int decimals = std::max(decimalsOf(ta), decimalsOf(tb));
            double first = 1, second = 1, wayFirst = 1, waySecond = 1;
            const int n = PairRowNumbersOfRead(row.fmt, row.factor, row.offset, a, b, decimals,
                                               first, second);
            ASSERT_EQ(n, PairRowNumbersOf(row.fmt, row.factor, row.offset, 2, a, b, wayFirst,
                                          waySecond))
                << row.fmt << " " << ta << "/" << tb;
            if (n == 0) continue;
            ASSERT_EQ(bits(first), bits(wayFirst)) << row.fmt << " " << ta;
            ASSERT_EQ(bits(second), bits(waySecond)) << row.fmt << " " << tb;
        }
    }
}

// A number set into a "%0.Nf" row and read back is the number NumberRowNumber gives, bit for
// bit, in the row's own units and converted, fixed and automatic for small values; rows shown
// otherwise are declined.
TEST_F(EntryGridTest, NumberRowNumberIsWhatTheRowGivesBack) {
    LoadCondenser();
    velko::test::XorShift64 next(0x853C49E6748FEA9Bull);
    std::vector<double> values = {0.0005, 0.0015, 2.1235, 101.325, 99.9995, -0.0004, 0, 70, 120,
                                  0.1, 1e-9, 12345.6785};
    for (int i = 0; i < 4000; ++i) {
        values.push_back(static_cast<double>(next() % 20000000) / 100000.0);
        values.push_back((static_cast<double>(next() % 200000) + 0.5) / 1000.0); // ties
        values.push_back(static_cast<double>(next() % 100000) / 1e6);
    }
    auto bits = [](double v) {
        std::uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (const int row : {rBarometer, rAirVolume}) {
        for (const int units : {0, 1, 2}) {
            for (const TFormatType type : {ft_Fixed, ft_AutoOverride, ft_Auto}) {
                grid.SetRowUnits(row, row == rBarometer ? utPressure : utAirFlowPrim, 0, units,
                                 type);
                const auto* f = dynamic_cast<const TNumField*>(grid.Field(row));
                ASSERT_NE(f, nullptr);
                int taken = 0;
                for (const double v : values) {
                    double held = 0;
                    if (!NumberRowNumber(f->FormatStr, f->FormatType, f->Factor, f->Offset, v,
                                         held))
                        continue;
                    ++taken;
                    grid.SetValue(1, row, TVariant(v));
                    ASSERT_EQ(bits(held), bits(grid.GetValue(1, row).AsFloat()))
                        << v << " in " << f->FormatStr << " x" << f->Factor;
                }
                // The short way serves the rows' own fixed formats.
                if (type == ft_Fixed && f->FormatStr.size() == 5 && f->FormatStr.back() == 'f') {
                    EXPECT_EQ(taken, static_cast<int>(values.size())) << f->FormatStr;
                }
                if (type == ft_Auto) {
                    EXPECT_EQ(taken, 0);
                }
            }
        }
    }
    double held = 0;
    EXPECT_FALSE(NumberRowNumber("%0.3g", ft_Fixed, 1, 0, 1.5, held));
    EXPECT_FALSE(NumberRowNumber("%d", ft_Fixed, 1, 0, 1.5, held));
    EXPECT_FALSE(NumberRowNumber("%0.3f", ft_Fixed, 0, 0, 1.5, held)); // no way back
}

} // namespace
} // namespace velko
