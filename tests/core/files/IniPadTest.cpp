#include <gtest/gtest.h>

#include "IniTestSupport.h"
#include "files/TxErrors.h"
#include "files/TxIniPad.h"

using namespace velko;
using namespace velko::testing_ini;

namespace {

TEST(IniPad, LoadsAndSavesInTheFilesOwnEncoding) {
    TempFolder dir;
    struct Case {
        const char* bytes;
        TTextEncoding encoding;
        const char* text;
    } cases[] = {
        {"[A]\nt=\xC2\xB0" "C\n", TTextEncoding::Utf8, "[A]\nt=\xC2\xB0" "C\n"},
        {"[A]\nt=\xB0" "C\r\n", TTextEncoding::Win1252, "[A]\nt=\xC2\xB0" "C\r\n"},
        {"\xE2\x82", TTextEncoding::Win1252, "\xC3\xA2\xE2\x80\x9A"}, // cut-off UTF-8
    };
    for (const Case& c : cases) {
        const std::string file = dir.File("f.ini");
        WriteBytes(file, c.bytes);
        TIniPadForm pad;
        std::string text;
        ASSERT_TRUE(pad.LoadFile(file, text));
        EXPECT_EQ(pad.Encoding, c.encoding) << c.bytes;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(pad.Caption, file);
        pad.SaveFile(text);
        EXPECT_EQ(ReadBytes(file), c.bytes);
    }
}

TEST(IniPad, FlagsAndTrailingBlanks) {
    TempFolder dir;
    TIniPadForm pad;
    EXPECT_STREQ(pad.StatusText(), "Ready...");
    std::string text = "old";
    EXPECT_FALSE(pad.LoadFile(dir.File("missing.ini"), text));
    EXPECT_EQ(text, "old");
    EXPECT_EQ(pad.FileName, "");
    pad.TextChanged();
    EXPECT_STREQ(pad.StatusText(), "Modified...");
    // Without a name nothing is written, and the flags stay.
    EXPECT_THROW(pad.SaveFile("x"), EFileError);
    EXPECT_TRUE(pad.Modified);
    pad.FileName = dir.File("new.ini");
    pad.SaveFile("[A]  \nx=1\t\n  \n");
    EXPECT_EQ(ReadBytes(pad.FileName), "[A]\nx=1\n\n");
    EXPECT_FALSE(pad.Modified);
    EXPECT_TRUE(pad.SavedSinceShown);
    pad.Shown();
    EXPECT_FALSE(pad.SavedSinceShown);
    // A folder in the way: the write fails, the modified flag stays.
    pad.FileName = dir.Path();
    pad.TextChanged();
    EXPECT_THROW(pad.SaveFile("y"), EFileError);
    EXPECT_TRUE(pad.Modified);
}

TEST(IniPad, TheNotSavedQuestion) {
    TIniPadForm pad;
    TScriptedPrompt prompt;
    EXPECT_EQ(pad.CloseQuery(prompt), TIniPadForm::TCloseAction::Close);
    EXPECT_TRUE(prompt.Shown().empty()); // an unchanged text closes at once
    pad.TextChanged();
    EXPECT_EQ(pad.NotSavedQuestion(), "File not saved.\nSave now?");
    pad.FileName = "/x/y/CoilMakers.xml";
    EXPECT_EQ(pad.NotSavedQuestion(), "CoilMakers.xml not saved.\nSave now?");
    prompt.QueueAnswer(TPromptResult::Yes);
    prompt.QueueAnswer(TPromptResult::No);
    prompt.QueueAnswer(TPromptResult::Cancel);
    EXPECT_EQ(pad.CloseQuery(prompt), TIniPadForm::TCloseAction::Save);
    EXPECT_EQ(pad.CloseQuery(prompt), TIniPadForm::TCloseAction::Close);
    EXPECT_EQ(pad.CloseQuery(prompt), TIniPadForm::TCloseAction::Cancel);
    ASSERT_EQ(prompt.Shown().size(), 3u);
    EXPECT_EQ(prompt.Shown()[0].buttons, TPromptButtons::YesNoCancel);
    EXPECT_EQ(TIniPadForm::LineCountText(42), "Line Count: 42");
}

} // namespace
