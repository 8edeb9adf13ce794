// Row specification lines and typed texts: builds an entry grid from arbitrary lines, then drives
// every row through reads, writes, unit changes, spins and editor commits, and runs each line
// through the typing and cleaning rules as if it had been typed into an edit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/TxEntryGrid.h"
#include "controls/TxFmtEdit.h"
#include "controls/TxInplaceEdit.h"
#include "files/TxUserPrompt.h"

using namespace velko;

namespace {

// Messages are answered and forgotten, so a long run does not pile them up.
class TSilentPrompt : public IUserPrompt {
public:
    TPromptResult Ask(TPromptKind, const std::string&, const std::string&,
                      TPromptButtons) override {
        return TPromptResult::Ok;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TSilentPrompt prompt;
    SetUserPrompt(&prompt);
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= input.size() && lines.size() < 64) {
        const size_t end = input.find('\n', start);
        lines.push_back(input.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }

    TEntryGrid grid;
    grid.SetLines(lines);
    for (int row = 0; row < grid.RowCount(); ++row) {
        const TVariant v = grid.GetValue(1, row);
        grid.SetValue(1, row, v);
        grid.SetValue(1, row, 1.5);
        grid.SetValue(1, row, "3/4");
        grid.SetRowUnits(row, static_cast<TUnitsType>(row % kUnitsTypeCount), row % 3, row % 7,
                         static_cast<TFormatType>(row % 4));
        grid.SetRowUnitsValue(row, row % 5);
        grid.GetRangeLo(row);
        grid.SetRowSigDigs(row, row % 20 - 3);
        if (grid.SelectCell(1, row)) {
            grid.SpinUp();
            grid.SpinDown();
            grid.KeyDown(TGridKey::Right);
            grid.KeyDown(TGridKey::Left);
            grid.CheckBoxClick();
            if (grid.ShowEditor()) {
                grid.Editor().SelectAll();
                grid.Editor().Paste(lines[static_cast<size_t>(row)]);
                grid.CommitEditor();
                grid.CommitEditor();
            }
        }
    }

    for (const std::string& line : lines) {
        CleanNumText(line);
        for (const char* fmt : {"%0.3f", "%d", "%0.1f/%0.1f", "%0.5g", "%s"}) {
            std::string text = line;
            ValidateEditText(text, fmt, ft_AutoOverride, 5, 70, 120);
            TFmtEdit edit;
            edit.FormatStr = fmt;
            edit.SetUnitsType(utTemperature);
            edit.SetText(line);
            edit.SetValue(edit.GetValue());
            edit.DoEnter();
            for (char c : line.substr(0, 32))
                edit.KeyPress(static_cast<unsigned char>(c));
            edit.Commit();
        }
    }
    return 0;
}
