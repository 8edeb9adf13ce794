#include "app/TxTechForm.h"

#include "files/TxUserPrompt.h"

#include <algorithm>

namespace velko {

TAlignResult AlignLayout(const TAlignInput& in) {
    TAlignResult out;
    int sum = 0;
    for (std::size_t c = 0; c < in.CellTextWidths.size(); ++c) {
        int m = 50;
        for (int w : in.CellTextWidths[c])
            m = std::max(m, w);
        int width;
        if (c == 0)
            width = std::max(m + 10, 90);
        else if (c == 1)
            width = std::max(m + 25, 60);
        else
            width = m + 15;
        out.ColWidths.push_back(width);
        sum += width;
    }
    const int cols = static_cast<int>(in.CellTextWidths.size());
    const int b = in.SingleBorder ? 3 : -1;
    out.Width = in.Width - in.ClientWidth + in.GridLineWidth * cols + b + sum;
    out.Height = (in.Row0Height + in.GridLineWidth) * in.RowCount + b + 2 + in.ToolBarHeight +
                 in.StatusBarHeight + (in.Height - in.ClientHeight);
    if (out.Height > 400) {
        // Room for the vertical scroll bar the grid then shows.
        out.Height = 400;
        out.Width += 19;
    }
    return out;
}

TTechForm::TTechForm() {
    Grid.SetColCount(3);
    Grid.SetColWidths({90, 60, 50});
}

void TTechForm::SetStatusText(int panel, const std::string& text) {
    if (FStatus.at(panel) == text) return;
    FStatus.at(panel) = text;
    if (OnStatusChanged) OnStatusChanged();
}

void TTechForm::SetRows(const std::vector<std::string>& specs) {
    Grid.SetLines(specs);
    FRowCount = static_cast<int>(Grid.Lines().size()) - 1;
}

void TTechForm::SetRowValues(const std::vector<TVariant>& values) {
    if (static_cast<int>(values.size()) != FRowCount) UserPrompt().Message("DataCount<>LineCount");
    const int n = std::min(static_cast<int>(values.size()), FRowCount);
    for (int i = 0; i < n; ++i)
        SetRowValue(i + 1, values[static_cast<std::size_t>(i)]);
}

TVariant TTechForm::GetRowValue(int row) const {
    return Grid.GetValue(1, row);
}

void TTechForm::SetRowValue(int row, const TVariant& value) {
    Grid.SetValue(1, row, value);
}

bool TTechForm::IsRowEnabled(int row) const {
    return Grid.GetRowEnabled(row);
}

void TTechForm::SetRowEnabled(int row, bool enabled) {
    Grid.SetRowEnabled(row, enabled);
}

void TTechForm::AcceptActionExecute() {
    CommitEdit();
}

void TTechForm::CommitEdit() {
    if (Grid.EditorMode()) Grid.CommitEditor();
}

static std::string Underscored(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

std::string TTechForm::GridXMLText() const {
    const std::string root = Underscored(Grid.Cells(1, 1));
    std::string out = "<?xml version=\"1.0\"?>\r\n";
    out += "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n";
    out += "<" + root + ">\r\n";
    for (int r = 2; r < Grid.RowCount(); ++r) {
        const std::string label = Underscored(Grid.Cells(0, r));
        out += "  <" + label + " Units=\"" + Grid.Cells(2, r) + "\">" + Grid.Cells(1, r) + "</" +
               label + ">\r\n";
    }
    out += "</" + root + ">";
    return out;
}

void TTechForm::CopytoXML1Click() {
    if (Services.Clipboard) Services.Clipboard->SetText(GridXMLText());
}

} // namespace velko
