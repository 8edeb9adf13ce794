// The formatted edit and its units label.

#include <gtest/gtest.h>

#include <memory>

#include "controls/TxFmtEdit.h"
#include "controls/TxUnitsForm.h"

namespace velko {
namespace {

class FmtEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = SetUnitsPopup(&popup);
        pressure.OnBeep = [this] { ++beeps; };
        pressure.FormatStr = "%0.3f";
        pressure.SetUnitsType(utPressureBar);
        pressure.RangeLo = 70;
        pressure.RangeHi = 120;
        pressure.SetUnitsLabel(&label);
        pressure.SetValue(101.325);
    }
    void TearDown() override { SetUnitsPopup(previous_); }

    // The user focuses the edit, replaces its text and leaves it.
    bool TypeAndLeave(TFmtEdit& edit, std::u32string_view typed) {
        edit.DoEnter();
        edit.SelectAll();
        for (char32_t c : typed)
            edit.KeyPress(c);
        return edit.Commit();
    }

    TScriptedUnitsPopup popup;
    TFmtEditLabel label;
    TFmtEdit pressure;
    int beeps = 0;

private:
    IUnitsPopup* previous_ = nullptr;
};

TEST_F(FmtEditTest, DefaultsAndTextFormat) {
    TFmtEdit e;
    EXPECT_EQ(e.FormatStr, "%0.1f");
    EXPECT_EQ(e.Text(), "0.0");
    EXPECT_EQ(e.FormatType, ft_Fixed);
    EXPECT_EQ(e.SigDigs, 5);
    e.SetFormatStr("%S");
    EXPECT_EQ(e.Text(), "");
    e.SetValue("hello");
    EXPECT_EQ(e.Text(), "hello");
    EXPECT_EQ(e.GetValue(), TVariant("hello"));
}

TEST_F(FmtEditTest, UnitsChangeReshowsTheBaseValue) {
    EXPECT_EQ(pressure.Text(), "101.325");
    EXPECT_EQ(label.Caption, "kPa");
    pressure.SetUnitsValue(1);
    EXPECT_EQ(pressure.Text(), "14.6959");
    EXPECT_EQ(pressure.FormatStr, "%0.4f");
    EXPECT_EQ(label.Caption, "Psi");
    EXPECT_NEAR(pressure.GetValue().AsFloat(), 101.325, 1e-3);
    EXPECT_NEAR(pressure.DisplayRangeHi(), 120 * 0.1450376808, 1e-9);
    // an index past the six pressure units selects the last one
    pressure.SetUnitsValue(9);
    EXPECT_EQ(pressure.UnitsValue(), 5);
    EXPECT_EQ(label.Caption, "mHead");
    pressure.SetUnitsBase(-2);
    EXPECT_EQ(pressure.UnitsBase(), 0);
}

TEST_F(FmtEditTest, ManualFormatSurvivesUnitChange) {
    pressure.FormatType = ft_Manual;
    pressure.SetUnitsValue(1);
    EXPECT_EQ(pressure.FormatStr, "%0.3f");
    EXPECT_EQ(pressure.Text(), "14.696");
}

TEST_F(FmtEditTest, CommitClampsBeyondHalfPercent) {
    EXPECT_FALSE(TypeAndLeave(pressure, U"125"));
    EXPECT_EQ(pressure.Text(), "120.000");
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(pressure.Modified());
    EXPECT_TRUE(TypeAndLeave(pressure, U"120.5"));
    EXPECT_EQ(pressure.Text(), "120.500");
    EXPECT_EQ(beeps, 1);
    // the bounds follow the display unit: 9 Psi is below 70 kPa
    pressure.SetUnitsValue(1);
    EXPECT_FALSE(TypeAndLeave(pressure, U"9"));
    EXPECT_EQ(pressure.Text(), "10.1526");
    // an unmodified text is not checked
    pressure.DoEnter();
    EXPECT_TRUE(pressure.Commit());
}

TEST_F(FmtEditTest, NoRangeAcceptsAnyNumber) {
    pressure.RangeLo = pressure.RangeHi = 0;
    EXPECT_TRUE(TypeAndLeave(pressure, U"99999"));
    EXPECT_EQ(pressure.Text(), "99999.000");
    EXPECT_TRUE(TypeAndLeave(pressure, U"-5"));
    EXPECT_EQ(pressure.Text(), "-5.000");
    EXPECT_EQ(beeps, 0);
}

TEST_F(FmtEditTest, EscapeRestoresTheTextOnEntry) {
    pressure.DoEnter();
    pressure.SelectAll();
    pressure.KeyPress(U'9');
    EXPECT_TRUE(pressure.Escape());
    EXPECT_EQ(pressure.Text(), "101.325");
}

TEST_F(FmtEditTest, PairEdit) {
    TFmtEdit pair;
    pair.FormatStr = "%0.1f/%0.1f";
    int beeps2 = 0;
    pair.OnBeep = [&] { ++beeps2; };
    pair.DoEnter();
    pair.SelectAll();
    for (char32_t c : std::u32string_view(U"2a4e/1+7"))
        pair.KeyPress(c);
    EXPECT_EQ(pair.Text(), "24/17");
    EXPECT_EQ(beeps2, 3);
    pair.SelectAll();
    pair.KeyPress(U'2');
    pair.KeyPress(U'4');
    EXPECT_TRUE(pair.Commit());
    EXPECT_EQ(pair.Text(), "24.0");

    // both halves convert with the temperature units
    pair.SetUnitsType(utTemperature);
    EXPECT_EQ(pair.FormatStr, "%0.1f/%0.1f");
    pair.SetValue("35/24");
    EXPECT_EQ(pair.Text(), "35.0/24.0");
    pair.SetUnitsValue(1);
    EXPECT_EQ(pair.Text(), "95.0/75.2");
    EXPECT_EQ(pair.GetValue(), TVariant("35.0/24.0"));
    // a single number reads alone
    pair.SetText("50");
    EXPECT_EQ(pair.GetValue(), TVariant("10"));
}

TEST_F(FmtEditTest, IntegerAndAutoFormats) {
    TFmtEdit e;
    e.FormatStr = "%d";
    e.SetValue(41.5);
    EXPECT_EQ(e.Text(), "42");
    EXPECT_EQ(e.GetValue(), TVariant(42));
    // without a quantity an integer edit ignores unit changes
    e.SetUnitsValue(3);
    EXPECT_EQ(e.Text(), "42");

    TFmtEdit a;
    a.FormatStr = "%0.3f";
    a.FormatType = ft_AutoOverride;
    a.SetValue(0.0456);
    EXPECT_EQ(a.Text(), "0.0456");
    a.SetValue(12.3456);
    EXPECT_EQ(a.Text(), "12.346");
}

TEST_F(FmtEditTest, ValueThatCannotBeShownClearsTheText) {
    pressure.SetValue("not a number");
    EXPECT_EQ(pressure.Text(), "");
    pressure.SetText("junk");
    EXPECT_EQ(pressure.GetValue(), TVariant("junk"));
}

TEST_F(FmtEditTest, LabelClickChangesEveryLinkedEdit) {
    TFmtEdit second;
    second.FormatStr = "%0.3f";
    second.SetUnitsType(utPressureBar);
    second.SetValue(50.0);
    second.SetUnitsLabel(&label);
    second.SetUnitsLabel(&label); // linked once only
    ASSERT_EQ(label.Edits().size(), 2u);
    int clicks = 0;
    label.OnClick = [&](TFmtEditLabel&) { ++clicks; };
    popup.QueueChoice(2);
    label.Click(100, 50);
    ASSERT_EQ(popup.Calls().size(), 1u);
    EXPECT_EQ(popup.Calls()[0].x, 105);
    EXPECT_EQ(popup.Calls()[0].y, 55);
    EXPECT_EQ(popup.Calls()[0].itemIndex, 0);
    EXPECT_EQ(pressure.UnitsValue(), 2);
    EXPECT_EQ(second.UnitsValue(), 2);
    EXPECT_EQ(pressure.Text(), "1.01325");
    EXPECT_EQ(second.Text(), "0.50000");
    EXPECT_EQ(label.Caption, "Bar");
    EXPECT_EQ(clicks, 1);
}

TEST_F(FmtEditTest, LinksFollowTheLifetimes) {
    {
        TFmtEdit temp;
        temp.SetUnitsLabel(&label);
        EXPECT_EQ(label.Edits().size(), 2u);
    }
    EXPECT_EQ(label.Edits().size(), 1u);

    // moving an edit to another label takes it off the first
    TFmtEditLabel other;
    pressure.SetUnitsLabel(&other);
    EXPECT_TRUE(label.Edits().empty());
    EXPECT_EQ(other.Caption, "kPa");

    auto shortLived = std::make_unique<TFmtEditLabel>();
    TFmtEdit e;
    e.SetUnitsLabel(shortLived.get());
    shortLived.reset();
    EXPECT_EQ(e.UnitsLabel(), nullptr);

    // a text edit linked to a label becomes a number edit
    TFmtEdit text;
    text.SetFormatStr("%s");
    text.SetUnitsLabel(&other);
    EXPECT_EQ(text.FormatStr, "%0.1f");
}

} // namespace
} // namespace velko
