// Typing filter, number cleaning, range check, display texts and the editor's key handling.

#include <gtest/gtest.h>

#include "controls/TxInplaceEdit.h"

namespace velko {
namespace {

struct CleanCase {
    const char* typed;
    const char* cleaned;
};

class CleanNumTextTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanNumTextTest, CleansTypedNumber) {
    EXPECT_EQ(CleanNumText(GetParam().typed), GetParam().cleaned) << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CleanNumTextTest,
    ::testing::Values(CleanCase{"", "0"}, CleanCase{"  12 . 5 ", "12.5"}, CleanCase{"-", "0"},
                      CleanCase{"1-2", "12"}, CleanCase{"--5", "-5"}, CleanCase{"1.2.3", "1.23"},
                      CleanCase{"1e5", "1E5"}, CleanCase{"1e-5", "1E-5"},
                      CleanCase{"1E5e3", "1E53"}, CleanCase{"e5", "1E5"}, CleanCase{"E-3", "1E-3"},
                      CleanCase{"2E1.5", "2E15"}, CleanCase{"1E500", "1E50"},
                      CleanCase{"1E-999", "1E-9"}, CleanCase{"1E300", "1E300"},
                      CleanCase{"24/17", "24/17"}, CleanCase{"24/", "24/0"}, CleanCase{"/", "0/0"},
                      CleanCase{"1/2/3", "1/23"}, CleanCase{" -1.5 / 2..5 ", "-1.5/2.5"}));

struct FilterCase {
    const char* fmt;
    const char* accepted;
    const char* refused;
};

class TypingFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(TypingFilterTest, AcceptsOnlyWhatTheFormatCanHold) {
    const FilterCase& c = GetParam();
    for (const char* p = c.accepted; *p; ++p)
        EXPECT_TRUE(AcceptsChar(c.fmt, static_cast<char32_t>(*p))) << c.fmt << " '" << *p << "'";
    for (const char* p = c.refused; *p; ++p)
        EXPECT_FALSE(AcceptsChar(c.fmt, static_cast<char32_t>(*p))) << c.fmt << " '" << *p << "'";
}

INSTANTIATE_TEST_SUITE_P(Table, TypingFilterTest,
                         ::testing::Values(FilterCase{"%0.1f/%0.1f", "0123456789-./", "eE+ ,a"},
                                           FilterCase{"%d", "0123456789-", "./eE+ "},
                                           FilterCase{"%0.3f", "0123456789-.", "eE/+ ,"},
                                           FilterCase{"%0.5g", "0123456789-.eE", "/+ x"},
                                           FilterCase{"%s", "aZ 9./-+#", ""}));

TEST(TypingFilterTest, TextFormatTakesAnyCharacter) {
    EXPECT_TRUE(AcceptsChar("%S", U'°'));
}

struct RangeCase {
    double value, lo, hi;
    bool passes;
    double after;
};

class RangeCheckTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeCheckTest, ClampsBeyondHalfPercent) {
    const RangeCase& c = GetParam();
    double v = c.value;
    EXPECT_EQ(CheckRange(v, c.lo, c.hi), c.passes) << c.value << " in " << c.lo << ".." << c.hi;
    EXPECT_DOUBLE_EQ(v, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RangeCheckTest,
    ::testing::Values(RangeCase{100, 70, 120, true, 100}, RangeCase{120.6, 70, 120, true, 120.6},
                      RangeCase{120.61, 70, 120, false, 120}, RangeCase{125, 70, 120, false, 120},
                      RangeCase{69.65, 70, 120, true, 69.65}, RangeCase{69.6, 70, 120, false, 70},
                      // a zero bound has no tolerance
                      RangeCase{-0.001, 0, 55, false, 0}, RangeCase{0.0001, -10, 0, false, 0},
                      // no range: equal bounds, or bounds closer than 0.00001
                      RangeCase{1e9, 0, 0, true, 1e9}, RangeCase{-5, 3, 3.000001, true, -5}));

TEST(AutoFormatTest, DecimalsFollowTheMagnitude) {
    struct {
        double value;
        const char* text;
    } cases[] = {{5.1234, "5.123"},   {0.000123, "0.000123"},
                 {123.456, "123.46"}, {123456, "123456"},
                 {0.0, "0.000"},      {-0.05, "-0.050"},
                 {1e-14, "0.000"},    {1.2e-11, "0.000000000012"}};
    for (const auto& c : cases)
        EXPECT_EQ(NumDisplayText(c.value, "%0.3f", ft_Auto, 5), c.text) << c.value;
}

TEST(NumDisplayTextTest, FormatTypeChoosesTheText) {
    EXPECT_EQ(NumDisplayText(0.0456, "%0.3f", ft_AutoOverride, 5), "0.0456");
    EXPECT_EQ(NumDisplayText(12.3456, "%0.3f", ft_AutoOverride, 5), "12.346");
    // negative values always take the automatic format
    EXPECT_EQ(NumDisplayText(-12.3456, "%0.3f", ft_AutoOverride, 5), "-12.35");
    EXPECT_EQ(NumDisplayText(-123.456, "%0.1f", ft_AutoOverride, 5), "-123.5");
    EXPECT_EQ(NumDisplayText(0.0456, "%0.3f", ft_Fixed, 5), "0.046");
    EXPECT_EQ(NumDisplayText(0.0456, "%0.3f", ft_Manual, 5), "0.046");
    EXPECT_EQ(NumDisplayText(2.5, "%d", ft_Auto, 5), "3");
    EXPECT_EQ(NumDisplayText(-2.5, "%3.3d", ft_Fixed, 5), "-003");
}

TEST(DecimalsTest, DigitAfterTheFirstPoint) {
    EXPECT_EQ(Decimals("%0.3f"), 3);
    EXPECT_EQ(Decimals("%0.1f/%0.4f"), 1);
    EXPECT_EQ(Decimals("%d"), 0);
    EXPECT_EQ(Decimals("%0.xf"), 0);
    EXPECT_EQ(Decimals("%0."), 0);
}

struct ValidateCase {
    const char* fmt;
    const char* typed;
    double lo, hi;
    bool valid;
    const char* shown;
};

class ValidateTextTest : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(ValidateTextTest, CommittedText) {
    const ValidateCase& c = GetParam();
    std::string text = c.typed;
    EXPECT_EQ(ValidateEditText(text, c.fmt, ft_Fixed, 5, c.lo, c.hi), c.valid) << c.typed;
    EXPECT_EQ(text, c.shown) << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValidateTextTest,
    ::testing::Values(ValidateCase{"%0.3f", "125", 70, 120, false, "120.000"},
                      ValidateCase{"%0.3f", "120.5", 70, 120, true, "120.500"},
                      ValidateCase{"%0.3f", " 1 0 1.3 ", 70, 120, true, "101.300"},
                      ValidateCase{"%0.3f", "", 70, 120, false, "70.000"},
                      ValidateCase{"%d", "41.6", 0, 0, true, "42"},
                      ValidateCase{"%0.1f/%0.1f", "35/24", 0, 55, true, "35.0/24.0"},
                      ValidateCase{"%0.1f/%0.1f", "60/-3", 0, 55, false, "55.0/0.0"},
                      ValidateCase{"%0.1f/%0.1f", "24", 0, 55, true, "24.0"},
                      ValidateCase{"%0.4g", "1e-3", 0, 0, true, "0.001"},
                      ValidateCase{"%s", "free text", 0, 0, true, "free text"},
                      // what does not read as a number is left alone
                      ValidateCase{"%0.3f", "abc", 70, 120, true, "abc"},
                      ValidateCase{"%0.3f", "1E", 70, 120, true, "1E"}));

TEST(InplaceEditTest, TypingReplacesSelectionAndRefusesForeignKeys) {
    TxInplaceEdit e;
    int beeps = 0;
    e.OnBeep = [&] { ++beeps; };
    e.FormatStr = "%0.3f";
    e.SetText("101.325");
    e.DoEnter();
    e.SelectAll();
    // a refused key still takes away a selection of more than one character
    EXPECT_FALSE(e.KeyPress(U'x'));
    EXPECT_EQ(e.Text(), "");
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(e.Modified());
    for (char32_t c : std::u32string_view(U"12.5"))
        EXPECT_TRUE(e.KeyPress(c));
    EXPECT_EQ(e.Text(), "12.5");
    // a one-character selection is replaced by the typed key
    e.SetSel(1, 1);
    EXPECT_TRUE(e.KeyPress(U'9'));
    EXPECT_EQ(e.Text(), "19.5");
    e.Backspace();
    EXPECT_EQ(e.Text(), "1.5");
    EXPECT_TRUE(e.Escape());
    EXPECT_EQ(e.Text(), "101.325");
    EXPECT_FALSE(e.Modified());
    EXPECT_FALSE(e.Escape()); // nothing to restore any more
}

TEST(InplaceEditTest, ValidateKeepsModifiedMarkOnlyWhenClamped) {
    TxInplaceEdit e;
    int beeps = 0;
    e.OnBeep = [&] { ++beeps; };
    e.FormatStr = "%0.3f";
    e.SetText("");
    e.DoEnter();
    e.Paste("125");
    EXPECT_FALSE(e.Validate(70, 120));
    EXPECT_EQ(e.Text(), "120.000");
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(beeps, 1);
    e.SelectAll();
    e.Paste("99");
    EXPECT_TRUE(e.Validate(70, 120));
    EXPECT_EQ(e.Text(), "99.000");
    EXPECT_FALSE(e.Modified());
    EXPECT_EQ(beeps, 1);
}

TEST(InplaceEditTest, ReadOnlyAndMaxLength) {
    TxInplaceEdit e;
    int beeps = 0;
    e.OnBeep = [&] { ++beeps; };
    e.SetText("12");
    e.ReadOnly = true;
    EXPECT_FALSE(e.KeyPress(U'3'));
    e.Backspace();
    e.SelectAll();
    e.Paste("99");
    EXPECT_EQ(e.Cut(), "12");
    EXPECT_EQ(e.Text(), "12");
    EXPECT_FALSE(e.Modified());
    e.ReadOnly = false;
    e.MaxLength = 3;
    e.SetSel(2, 0);
    EXPECT_TRUE(e.KeyPress(U'3'));
    EXPECT_FALSE(e.KeyPress(U'4'));
    EXPECT_EQ(beeps, 2);
    // a selected character can still be replaced at the limit
    e.SetSel(0, 1);
    EXPECT_TRUE(e.KeyPress(U'7'));
    EXPECT_EQ(e.Text(), "723");
    e.SetSel(1, 2);
    e.Paste("4567");
    EXPECT_EQ(e.Text(), "745");
}

TEST(InplaceEditTest, CaretCountsCharactersNotBytes) {
    TxInplaceEdit e;
    e.SetText("°C");
    e.SetSel(1, 0);
    e.KeyPress(U'x');
    EXPECT_EQ(e.Text(), "°xC");
    EXPECT_EQ(e.SelStart(), 2);
}

} // namespace
} // namespace velko
