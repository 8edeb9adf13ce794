// The moist-air state editor: the dialog's properties, editing any property with the pair rule
// and its marked rows, restore of an invalid state, accept and cancel, the state file, the
// clipboard texts and the stored placement.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/TxAirStateDlg.h"
#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "files/TxSettings.h"
#include "psychro/TxPsychro.h"

using namespace velko;
namespace fs = std::filesystem;

namespace {

constexpr double kStd = 101.325;

class TFakeClipboard : public IClipboard {
public:
    void SetText(const std::string& text) override { Text = text; }
    std::string GetText() override { return Text; }
    std::string Text;
};

class TFakeDialogs : public IFileDialogs {
public:
    bool PickOpenFile(const TFileDialogSetup& setup, std::string& fileName) override {
        Last = setup;
        fileName = Next;
        return !Next.empty();
    }
    bool PickSaveFile(const TFileDialogSetup& setup, std::string& fileName) override {
        return PickOpenFile(setup, fileName);
    }
    std::string Next;
    TFileDialogSetup Last;
};

class TFixedCursor : public ICursorPosition {
public:
    void GetCursorPos(int& x, int& y) const override { x = 321, y = 123; }
};

std::string Scratch(const std::string& name) {
    const fs::path dir = fs::path(std::getenv("HOME")) / "airstate" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Types text into a row's value cell and commits it, as the user does.
void TypeRow(TAirStateBox& box, int row, const std::string& text) {
    ASSERT_TRUE(box.Grid.SelectCell(1, row));
    ASSERT_TRUE(box.Grid.ShowEditor()) << "row " << row;
    for (char c : text)
        box.Grid.Editor().KeyPress(static_cast<char32_t>(c));
    box.Grid.CommitEditor();
}

std::vector<int> MarkedRows(const TAirStateBox& box) {
    std::vector<int> rows;
    for (int r = 1; r <= 12; ++r)
        if (box.IsRowMarked(r)) rows.push_back(r);
    return rows;
}

class AirStateEditor : public ::testing::Test {
protected:
    void SetUp() override {
        SetCursorPosition(&cursor_);
        dlg_.Services.Clipboard = &clipboard_;
        dlg_.Services.FileDialogs = &dialogs_;
        dlg_.Prompt = &prompt_;
        dlg_.Modal = true;
    }
    void TearDown() override { SetCursorPosition(nullptr); }

    // Opens the editor modally; script runs while it is shown and decides how it closes.
    int Run(const std::function<void(TAirStateBox&)>& script) {
        dlg_.ShowWindow = [&](TAirStateBox& box) {
            box.Activate();
            script(box);
            box.Close();
            return box.ModalResult;
        };
        return dlg_.Execute(nullptr, -99, -99);
    }

    TFixedCursor cursor_;
    TFakeClipboard clipboard_;
    TFakeDialogs dialogs_;
    TScriptedPrompt prompt_;
    TAirStateDlg dlg_{"AirStateDlg1", "Velko", false};
};

TEST_F(AirStateEditor, AcceptAtOnceKeepsTheState) {
    dlg_.SetTemperature("32/21");
    EXPECT_EQ(Run([](TAirStateBox& box) {
                  EXPECT_EQ(box.Status(), "Ready...");
                  EXPECT_TRUE(MarkedRows(box).empty()); // nothing marked before an edit
                  box.AcceptActionExecute();
              }),
              1);
    EXPECT_EQ(dlg_.Temperature(), "32.0/21.0");
    EXPECT_EQ(dlg_.TemperatureText, "32/21");
    // An unreadable text falls back to 24/17.
    dlg_.SetTemperature("warm");
    EXPECT_EQ(dlg_.TemperatureText, "24/17");
    EXPECT_EQ(dlg_.Temperature(), "24.0/17.0");
}

TEST_F(AirStateEditor, RelativeHumidityWithDryBulbFixesTheState) {
    dlg_.SetTemperature("30/20");
    Run([](TAirStateBox& box) {
        TypeRow(box, 7, "50");
        EXPECT_EQ(box.Status(), "Ready...");
        EXPECT_EQ(box.Combin.Mode, pmTF);
        EXPECT_EQ(MarkedRows(box), (std::vector<int>{3, 7}));
        const TAirStateRec& a = box.Point->AirRec;
        EXPECT_DOUBLE_EQ(a.db, 30);
        EXPECT_DOUBLE_EQ(a.rh, 0.5);
        EXPECT_NEAR(a.wb, WetBulb(kStd, 30, 0.5), 1e-9);
        EXPECT_EQ(box.Grid.Cells(1, 4), Format("%0.1f", a.wb));
        EXPECT_EQ(box.Grid.Cells(1, 7), "50.0");
        EXPECT_EQ(box.Grid.Cells(2, 7), "%");
        // The next edit pairs the newest property with the most recent older one.
        TypeRow(box, 5, "60");
        EXPECT_EQ(box.Combin.Mode, pmHF);
        EXPECT_EQ(MarkedRows(box), (std::vector<int>{5, 7}));
        EXPECT_NEAR(box.Point->AirRec.ha, 60, 1e-6);
        // A pressure edit keeps the pair and recomputes the rest at the new pressure.
        box.SetRowEnabled(2, true);
        TypeRow(box, 2, "90");
        EXPECT_EQ(MarkedRows(box), (std::vector<int>{5, 7}));
        EXPECT_DOUBLE_EQ(box.Point->AirRec.pa, 90);
        EXPECT_NEAR(box.Point->AirRec.ha, 60, 1e-6);
        EXPECT_NEAR(box.Point->AirRec.rh, 0.5, 1e-9);
        box.AcceptActionExecute();
    });
}

TEST_F(AirStateEditor, ImpossibleStateIsRestoredAndAcceptCancels) {
    dlg_.SetTemperature("25/17");
    int edits = 0;
    dlg_.OnEditAirconItem = [&](TAirconItem*) { ++edits; };
    EXPECT_EQ(Run([&](TAirStateBox& box) {
                  TypeRow(box, 4, "28"); // wet bulb above the dry bulb, pair {b, t}
                  EXPECT_NE(box.Status(), "Ready...");
                  EXPECT_TRUE(box.Status() == "Invalid air state" ||
                              box.Status() == "Wet Bulb > Dry Bulb \xC2\xB0" "C...")
                      << box.Status();
                  EXPECT_EQ(edits, 0);
                  // Saving the invalid state is refused and writes nothing.
                  dialogs_.Next = Scratch("refused") + "x.psx";
                  box.SaveState();
                  EXPECT_EQ(box.Status(), "Can't save invalid data...");
                  EXPECT_FALSE(fs::exists(dialogs_.Next));
                  box.AcceptActionExecute();
                  EXPECT_EQ(box.ModalResult, 2);
              }),
              2);
    // The close restored the last valid state.
    EXPECT_EQ(dlg_.Temperature(), "25.0/17.0");
    EXPECT_EQ(edits, 1);
}

TEST_F(AirStateEditor, LeavingTheWindowRestoresTheLastValidState) {
    dlg_.SetTemperature("25/17");
    Run([](TAirStateBox& box) {
        const TAirStateRec opened = box.Point->AirRec;
        TypeRow(box, 4, "20"); // a valid wet bulb: the new last valid state
        EXPECT_EQ(box.Status(), "Ready...");
        const TAirStateRec good = box.Point->AirRec;
        TypeRow(box, 4, "26"); // above the dry bulb
        ASSERT_NE(box.Status(), "Ready...");
        box.FocusLost();
        EXPECT_EQ(box.Status(), "Ready...");
        EXPECT_DOUBLE_EQ(box.Point->AirRec.wb, 20);
        EXPECT_DOUBLE_EQ(box.Point->AirRec.rh, good.rh);
        EXPECT_NE(opened.wb, good.wb);
        box.CancelActionExecute();
    });
}

TEST_F(AirStateEditor, CopyPasteAndTableTexts) {
    dlg_.SetTemperature("25/17");
    dlg_.SetItemName("Inlet, \"A\"");
    Run([&](TAirStateBox& box) {
        box.CopyState();
        EXPECT_EQ(clipboard_.Text, "25.000/17.000");

        clipboard_.Text = "27/19";
        const std::string status = box.Status();
        box.PasteState();
        EXPECT_EQ(MarkedRows(box), (std::vector<int>{3, 4}));
        EXPECT_EQ(box.Status(), status);
        EXPECT_DOUBLE_EQ(box.Point->AirRec.db, 27);
        EXPECT_DOUBLE_EQ(box.Point->AirRec.wb, 19);

        const std::string xml = box.GridXMLText();
        EXPECT_EQ(xml.substr(0, xml.find("    <item code=\"db\"")),
                  "<?xml version=\"1.0.0.0\" ?>\r\n"
                  "<?xml-stylesheet type=\"text/xsl\" href=\"airstate.xsl\"?>\r\n"
                  "<airstate>\r\n"
                  "  <properties name=\"Inlet, \"A\"\">\r\n"
                  "    <item code=\"pa\" caption=\"Pressure\" units=\"kPa\">101.325</item>\r\n");
        EXPECT_NE(xml.find("    <item code=\"db\" caption=\"Dry Bulb\" units=\"°C\">27.0</item>\r\n"),
                  std::string::npos);
        EXPECT_NE(xml.find("<item code=\"rh\" caption=\"Rel Humidity\" units=\"%\">"),
                  std::string::npos);
        EXPECT_TRUE(xml.ends_with("</item>\r\n  </properties>\r\n</airstate>\r\n"));

        const std::string csv = box.TableText();
        EXPECT_EQ(csv.substr(0, csv.find("Pressure")),
                  "Property,Value,Units\r\nName,\"Inlet, \"\"A\"\"\",\r\n");
        EXPECT_NE(csv.find("\"Dry Bulb\",27.0,°C\r\n"), std::string::npos);
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 13);

        // The window's own XML and table paste back as their temperatures.
        clipboard_.Text = xml;
        box.Point->AirRec = ParseAirState("20/10", kStd, 0.5);
        box.PasteState();
        EXPECT_DOUBLE_EQ(box.Point->AirRec.db, 27);
        EXPECT_DOUBLE_EQ(box.Point->AirRec.wb, 19);
        clipboard_.Text = csv;
        box.Point->AirRec = ParseAirState("20/10", kStd, 0.5);
        box.PasteState();
        EXPECT_DOUBLE_EQ(box.Point->AirRec.db, 27);
        // Text that is no air state reaches the caller as a conversion error.
        clipboard_.Text = "hello";
        EXPECT_THROW(box.PasteState(), EConvertError);
        box.CancelActionExecute();
    });
}

TEST_F(AirStateEditor, StateFileRoundTripAndDamagedFiles) {
    const std::string dir = Scratch("psx");
    dlg_.ProgramFolder = dir;
    dlg_.SetTemperature("31.5/22.25");
    Run([&](TAirStateBox& box) {
        dialogs_.Next = dir + "a.psx";
        box.SaveState();
        EXPECT_EQ(dialogs_.Last.Filter, "Moist Air State (*.psx)|*.psx");
        EXPECT_EQ(dialogs_.Last.InitialFolder, dir);
        const std::string a = ReadAll(dir + "a.psx");
        ASSERT_EQ(a.size(), 120u);
        EXPECT_EQ(a, EncodeAirStateFile(box.Point->AirRec));
        double db = 0;
        std::memcpy(&db, a.data() + 8, 8);
        EXPECT_EQ(db, 31.5);

        box.Point->AirRec = ParseAirState("10/5", kStd, 0.5);
        dialogs_.Next = dir + "a.psx";
        box.OpenState();
        EXPECT_EQ(box.Grid.Cells(1, 3), "31.5");
        dialogs_.Next = dir + "b.psx";
        box.SaveState();
        EXPECT_EQ(ReadAll(dir + "b.psx"), a);

        std::ofstream(dir + "short.psx", std::ios::binary) << a.substr(0, 119);
        std::ofstream(dir + "long.psx", std::ios::binary) << a + "x";
        std::string nan = a;
        for (int i = 0; i < 8; ++i)
            nan[static_cast<std::size_t>(16 + i)] = "\x00\x00\x00\x00\x00\x00\xF8\x7F"[i];
        std::ofstream(dir + "nan.psx", std::ios::binary) << nan;
        for (const char* name : {"short.psx", "long.psx", "nan.psx", "none.psx"}) {
            prompt_.Clear();
            box.Grid.SetCells(1, 3, "marker");
            dialogs_.Next = dir + name;
            box.OpenState();
            EXPECT_EQ(prompt_.LastText(), "Error reading file " + dir + name);
            EXPECT_EQ(box.Grid.Cells(1, 3), "marker"); // not refreshed
            EXPECT_DOUBLE_EQ(box.Point->AirRec.db, 31.5);
        }
        box.CancelActionExecute();
    });
}

TEST_F(AirStateEditor, OpensAtTheCursorWithTheDialogsSizesAndUnits) {
    int width = 0;
    std::vector<int> cols;
    Run([&](TAirStateBox& box) {
        EXPECT_EQ(box.Bounds.Left, 321);
        EXPECT_EQ(box.Bounds.Top, 123);
        width = box.Bounds.Width;
        EXPECT_EQ(box.Bounds.Height, 295);
        cols = box.Grid.ColWidths();
        EXPECT_EQ(box.Grid.Cells(2, 6), "g/kg");
        EXPECT_FALSE(box.IsRowEnabled(12));
        box.Grid.SetRowUnitsValue(3, 1); // °F
        box.Bounds = {400, 300, 250, 310};
        box.CancelActionExecute();
    });
    EXPECT_EQ(width, 216);
    EXPECT_EQ(cols, (std::vector<int>{85, 70, 52}));
    // Closing handed position, size and units back to the dialog.
    EXPECT_EQ(dlg_.FormLeft(), 400);
    EXPECT_EQ(dlg_.FormWidth, 250);
    EXPECT_EQ(dlg_.RowUnits[3], 1);
    EXPECT_EQ(dlg_.RowUnits[6], 1);
    Run([](TAirStateBox& box) {
        EXPECT_EQ(box.Bounds.Left, 400);
        EXPECT_EQ(box.Grid.GetRowUnitsValue(3), 1);
        box.CancelActionExecute();
    });
}

TEST(AirStatePlacement, StoredValuesAreClampedAndThePressureUnitChecked) {
    const std::string key = "Software\\Orvantis\\Velko";
    Settings().WriteInteger(key, "OnCoilDlg", "FormLeft", -50);
    Settings().WriteInteger(key, "OnCoilDlg", "FormTop", 5000);
    Settings().WriteInteger(key, "OnCoilDlg", "Row2", 5);
    Settings().WriteInteger(key, "OnCoilDlg", "Row3", 1);
    Settings().WriteInteger(key, "OnCoilDlg", "ColWidths1", 90);
    {
        TAirStateDlg dlg("OnCoilDlg", "Velko", true);
        dlg.Screen = {1920, 1080};
        dlg.SetDummy(true);
        EXPECT_EQ(dlg.FormLeft(), 0);
        EXPECT_EQ(dlg.FormTop(), 880);
        EXPECT_EQ(dlg.RowUnits[2], 0);
        EXPECT_EQ(dlg.RowUnits[3], 1);
        EXPECT_EQ(dlg.ColWidths[1], 90);
        dlg.SetFormLeft(77);
    } // destroyed: saved
    EXPECT_EQ(Settings().ReadInteger(key, "OnCoilDlg", "FormLeft", 0), 77);
    EXPECT_EQ(Settings().ReadInteger(key, "OnCoilDlg", "Row6", 0), 1);
}

TEST(AirStateOnCoil, TheDesignWindowsUse) {
    TAirStateDlg dlg("OnCoilDlg", "Velko", false);
    std::string text = "24.0/17.0";
    bool namedRowEditable = true, pressureEditable = true;
    std::string caption;
    dlg.ShowWindow = [&](TAirStateBox& box) {
        box.Activate();
        caption = box.Caption;
        namedRowEditable = box.IsRowEnabled(1);
        pressureEditable = box.IsRowEnabled(2);
        EXPECT_EQ(box.Grid.Cells(1, 1), "OnCoil");
        EXPECT_EQ(box.Grid.Cells(1, 2), "95.000");
        TypeRow(box, 3, "35");
        box.AcceptActionExecute();
        box.Close();
        return box.ModalResult;
    };
    EXPECT_EQ(EditOnCoilAir(dlg, 95.0, text), 1);
    EXPECT_EQ(caption, "On Coil State");
    EXPECT_FALSE(namedRowEditable);
    EXPECT_FALSE(pressureEditable);
    EXPECT_EQ(text, "35.0/17.0");
    EXPECT_DOUBLE_EQ(dlg.Pressure(), 95.0);
    // Without a window system the editor counts as cancelled and the text stays.
    dlg.ShowWindow = nullptr;
    EXPECT_EQ(EditOnCoilAir(dlg, 95.0, text), 2);
    EXPECT_EQ(text, "35.0/17.0");
}

} // namespace
