#include "app/TxAirStateBox.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "app/TxAirConDlg.h"
#include "files/TxCsvLine.h"
#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "files/TxIniFiles.h"
#include "psychro/TxPsychro.h"
#include "units/TxUnits.h"

namespace velko {

const std::array<const char*, 13> AirStateRowSpecs = {
    "Property;Value;Units",
    "Name;%S",
    "Pressure;%0.3f; kPa;;60;130",
    "Dry Bulb;%0.1f; °C;;-60;150",
    "Wet Bulb;%0.1f; °C;;-60;150",
    "Enthalpy;%0.1f; kJ/kg;;-60.35;3867.599",
    "Abs Humidity;%0.1f; g/kg;;1E-7;1.42031",
    "Rel Humidity;%0.1f; %;;0;1",
    "Dew Point;%0.1f; °C;;-60;150",
    "Vap Pressure;%0.1f; kPa;;0.00108;70.182",
    "Sat Pressure;%0.1f; kPa;;0.00108;70.182",
    "Density;%0.1f; kg/m³;;0.5;2",
    "Specific Heat;%0.1f; kJ/kg·K;;0;0",
};

namespace {

// Quantity, display unit and format type of rows 2 to 12.
struct TRowUnits {
    TUnitsType Type;
    int Unit;
    TFormatType Format;
};
constexpr TRowUnits kRowUnits[11] = {
    {utPressureBar, 0, ft_AutoOverride}, {utTemperature, 0, ft_Fixed},
    {utTemperature, 0, ft_Fixed},        {utEnthalpy, 0, ft_Fixed},
    {utHumidity, 1, ft_AutoOverride},    {utProportion, 1, ft_Fixed},
    {utTemperature, 0, ft_Fixed},        {utPressure, 0, ft_AutoOverride},
    {utPressure, 0, ft_AutoOverride},    {utDensity, 0, ft_Fixed},
    {utSpecificHeat, 0, ft_Fixed},
};

// XML codes and captions of rows 2 to 12.
constexpr const char* kCodes[11] = {"pa", "db", "wb", "ha", "wa", "rh",
                                    "td", "pv", "ps", "ro", "cp"};

bool NeedsQuotes(const std::string& cell) {
    for (unsigned char c : cell)
        if (c <= ' ' || c == ',' || c == '"') return true;
    return false;
}

// A temperature in the display unit named by its symbol, in °C; an unknown symbol is °C.
double TemperatureFromDisplay(double value, const std::string& symbol) {
    for (int i = 0; i < UnitsCount(utTemperature); ++i) {
        if (UnitsSymbol(utTemperature, i) != Trim(symbol)) continue;
        std::string s, fmt;
        double factor = 1, offset = 0;
        GetUnitsInfo(utTemperature, i, 0, s, factor, offset, fmt);
        return FromDisplayUnits(value, factor, offset);
    }
    return value;
}

std::string Attribute(const std::string& tag, const std::string& name) {
    const std::string key = name + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos) return std::string();
    const std::size_t start = at + key.size();
    const std::size_t end = tag.find('"', start);
    return end == std::string::npos ? std::string() : tag.substr(start, end - start);
}

} // namespace

std::string EncodeAirStateFile(const TAirStateRec& rec) {
    std::string out(sizeof(TAirStateRec), '\0');
    for (int i = 0; i < 15; ++i) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(AirField(rec, i));
        for (int b = 0; b < 8; ++b)
            out[static_cast<std::size_t>(8 * i + b)] = static_cast<char>((bits >> (8 * b)) & 0xFF);
    }
    return out;
}

bool DecodeAirStateFile(std::string_view bytes, TAirStateRec& rec) {
    if (bytes.size() != sizeof(TAirStateRec)) return false;
    TAirStateRec r;
    for (int i = 0; i < 15; ++i) {
        std::uint64_t bits = 0;
        for (int b = 0; b < 8; ++b)
            bits |= static_cast<std::uint64_t>(
                        static_cast<unsigned char>(bytes[static_cast<std::size_t>(8 * i + b)]))
                    << (8 * b);
        const double v = std::bit_cast<double>(bits);
        // Infinity or NaN is no air state: the grid, the design and its reports could not use it.
        if (!std::isfinite(v)) return false;
        AirField(r, i) = v;
    }
    rec = r;
    return true;
}

std::string CommaTextLine(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += ',';
        if (!NeedsQuotes(cells[i])) {
            out += cells[i];
            continue;
        }
        out += '"';
        for (char c : cells[i]) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

TAirStateBox::TAirStateBox() {
    std::vector<std::string> specs(AirStateRowSpecs.begin(), AirStateRowSpecs.end());
    SetRows(specs);
    for (int r = 2; r <= 12; ++r) {
        const TRowUnits& u = kRowUnits[r - 2];
        Grid.SetRowUnits(r, u.Type, 0, u.Unit, u.Format);
    }
    Grid.SetRowSigDigs(2, 6);
    Grid.SetUnitsColumn(2);
    Grid.SetUnitsCallback(ShowUnitsPopup);
    Grid.SetRowEnabled(12, false);
    Grid.SetColWidths({85, 70, 52});
    Grid.OnDoSetData = [this](TEntryGrid&, int, int row) { GridDoSetData(row); };
    SetStatusText(0, kAirReady);
    InitCommands();
}

int TAirStateBox::RowOfLetter(char letter) {
    for (int i = 0; i < 12; ++i)
        if (kAirAlphabet[i] == letter) return i + 2;
    return 0;
}

char TAirStateBox::LetterOfRow(int row) {
    return row >= 2 && row <= 13 ? kAirAlphabet[row - 2] : '\0';
}

bool TAirStateBox::IsRowMarked(int row) const {
    const char c = LetterOfRow(row);
    return c != '\0' && Grid.GetRowEnabled(row) && Combin.Pair.Contains(c);
}

void TAirStateBox::ShowValues() {
    if (!Point) return;
    const TAirStateRec& a = Point->AirRec;
    SetRowValues({TVariant(Point->ItemName), TVariant(a.pa), TVariant(a.db), TVariant(a.wb),
                  TVariant(a.ha), TVariant(a.wa), TVariant(a.rh), TVariant(a.td), TVariant(a.pv),
                  TVariant(a.ps), TVariant(a.ro), TVariant(a.cp)});
}

void TAirStateBox::Activate() {
    if (!Point) return;
    Grid.SetCells(1, 1, Point->ItemName);
    ShowValues();
    Backup = Point->AirRec;
    if (AirStateMessage(Point->AirRec).empty()) SetStatusText(0, kAirReady);
}

void TAirStateBox::GridDoSetData(int row) {
    if (!Point) return;
    if (row == 1) {
        Point->ItemName = Grid.Cells(1, 1);
        RaiseEdit();
        return;
    }
    if (row > 2) Combin.Update(static_cast<std::uint8_t>(row - 2));
    for (int r = 2; r <= 12; ++r) {
        const TVariant v = GetRowValue(r);
        if (v.IsNumber()) AirField(Point->AirRec, r - 2) = v.AsFloat();
    }
    SetStatusText(0, kAirReady);
    try {
        Point->Recalculate(Combin.Mode);
        RaiseEdit();
        Backup = Point->AirRec;
    } catch (const EVelkoError& e) {
        SetStatusText(0, e.what());
    }
    ShowValues();
}

void TAirStateBox::Restore() {
    if (!Point) return;
    Point->AirRec = Backup;
    ShowValues();
    SetStatusText(0, kAirReady);
    RaiseEdit();
}

void TAirStateBox::FocusLost() {
    CommitEdit();
    if (Status() != kAirReady) Restore();
}

void TAirStateBox::Close() {
    if (Status() != kAirReady) Restore();
    if (Item) {
        Item->Box = nullptr;
        Item->Left = Bounds.Left;
        Item->Top = Bounds.Top;
    }
    if (Dlg) {
        Dlg->RowUnits.assign(static_cast<std::size_t>(Grid.RowCount()), 0);
        for (int r = 1; r <= 12 && r < Grid.RowCount(); ++r)
            Dlg->RowUnits[static_cast<std::size_t>(r)] =
                Grid.HasRowUnits(r) ? Grid.GetRowUnitsValue(r) : 0;
        Dlg->FormWidth = Bounds.Width;
        Dlg->FormHeight = Bounds.Height;
        const std::vector<int>& w = Grid.ColWidths();
        for (std::size_t i = 0; i < 3 && i < w.size(); ++i)
            Dlg->ColWidths[i] = w[i];
    }
}

void TAirStateBox::InitCommands() {
    OnOpen = [this] { OpenState(); };
    OnSave = [this] { SaveState(); };
    OnCopy = [this] { CopyState(); };
    OnPaste = [this] { PasteState(); };
    OnView = [this] { CopyTable(); };
    OnHelp = [this] { OpenHelpPage(); };
    OnSolve = nullptr;
    OnPrint = nullptr;
    OnReset = nullptr;
    OnAbout = nullptr;
}

void TAirStateBox::OpenState() {
    if (!Services.FileDialogs) return;
    TFileDialogSetup setup{".psx", kAirStateFilter, ProgramFolder, StateFileName};
    std::string name;
    if (!Services.FileDialogs->PickOpenFile(setup, name)) return;
    StateFileName = name;
    LoadStateFile();
}

void TAirStateBox::LoadStateFile() {
    std::string bytes;
    TAirStateRec rec;
    if (!ReadFileBytes(StateFileName, bytes) || !DecodeAirStateFile(bytes, rec)) {
        (Prompt ? *Prompt : UserPrompt())
            .Message("Error reading file " + StateFileName, TPromptKind::Error);
        return;
    }
    if (!Point) return;
    Point->AirRec = rec;
    ShowValues();
    RaiseEdit();
}

void TAirStateBox::SaveState() {
    if (Status() != kAirReady) {
        SetStatusText(0, kAirCantSave);
        return;
    }
    if (!Services.FileDialogs) return;
    TFileDialogSetup setup{".psx", kAirStateFilter, ProgramFolder, StateFileName};
    std::string name;
    if (!Services.FileDialogs->PickSaveFile(setup, name)) return;
    StateFileName = name;
    SaveStateFile();
}

void TAirStateBox::SaveStateFile() {
    if (!Point) return;
    if (!WriteFileAtomic(StateFileName, EncodeAirStateFile(Point->AirRec)))
        throw EFileError(Format("Unable to write to %s", StateFileName));
}

void TAirStateBox::CopyState() {
    if (Point && Services.Clipboard)
        Services.Clipboard->SetText(Format("%0.3f/%0.3f", Point->AirRec.db, Point->AirRec.wb));
}

bool TAirStateBox::ReadPastedTemperatures(const std::string& text, double& db, double& wb) const {
    bool haveDb = false, haveWb = false;
    if (text.find("<airstate>") != std::string::npos) {
        std::size_t at = 0;
        while ((at = text.find("<item ", at)) != std::string::npos) {
            const std::size_t close = text.find('>', at);
            const std::size_t end = text.find("</item>", at);
            if (close == std::string::npos || end == std::string::npos || end < close) break;
            const std::string tag = text.substr(at, close - at);
            const std::string code = Attribute(tag, "code");
            double v = 0;
            if ((code == "db" || code == "wb") &&
                TryStrToFloat(text.substr(close + 1, end - close - 1), v)) {
                const double t = TemperatureFromDisplay(v, Attribute(tag, "units"));
                if (code == "db") db = t, haveDb = true;
                else wb = t, haveWb = true;
            }
            at = end;
        }
        return haveDb && haveWb;
    }
    TStringList lines;
    lines.SetText(text);
    if (lines.Count() < 2) return false;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::vector<std::string> cells = SplitCsvLine(lines[i]);
        double v = 0;
        if (cells.size() < 2 || !TryStrToFloat(cells[1], v)) continue;
        const std::string units = cells.size() > 2 ? cells[2] : std::string();
        if (cells[0] == "Dry Bulb") db = TemperatureFromDisplay(v, units), haveDb = true;
        if (cells[0] == "Wet Bulb") wb = TemperatureFromDisplay(v, units), haveWb = true;
    }
    return haveDb && haveWb;
}

void TAirStateBox::PasteState() {
    if (!Point || !Services.Clipboard) return;
    const std::string text = Services.Clipboard->GetText();
    double db = 0, wb = 0;
    // The window's own XML or table gives its temperatures; anything else must be an air text,
    // and one that does not read raises the conversion error to the command's caller.
    const std::string airText =
        ReadPastedTemperatures(text, db, wb) ? FloatToStr(db) + "/" + FloatToStr(wb) : text;
    Point->AirRec = ParseAirState(airText, Point->AirRec.pa, 0.5);
    Combin.Update(1);
    Combin.Update(2);
    ShowValues();
    RaiseEdit();
}

std::string TAirStateBox::TableText() const {
    std::string out;
    for (int r = 0; r < Grid.RowCount(); ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < Grid.ColCount(); ++c)
            cells.push_back(Grid.Cells(c, r));
        out += CommaTextLine(cells) + "\r\n";
    }
    return out;
}

void TAirStateBox::CopyTable() {
    if (Services.Clipboard) Services.Clipboard->SetText(TableText());
}

void TAirStateBox::OpenHelpPage() {
    if (Services.Windows) Services.Windows->OpenHelp(CommonFolder + kAirHelpPage);
}

std::string TAirStateBox::GridXMLText() const {
    const char q = '"';
    std::string out;
    out += std::string("<?xml version=") + q + "1.0.0.0" + q + " ?>\r\n";
    out += std::string("<?xml-stylesheet type=") + q + "text/xsl" + q + " href=" + q +
           "airstate.xsl" + q + "?>\r\n";
    out += "<airstate>\r\n";
    out += std::string("  <properties name=") + q + Grid.Cells(1, 1) + q + ">\r\n";
    for (int r = 2; r <= 12; ++r)
        out += std::string("    <item code=") + q + kCodes[r - 2] + q + " caption=" + q +
               Grid.Cells(0, r) + q + " units=" + q + Grid.Cells(2, r) + q + ">" +
               Grid.Cells(1, r) + "</item>\r\n";
    out += "  </properties>\r\n";
    out += "</airstate>\r\n";
    return out;
}

void TAirStateBox::AcceptActionExecute() {
    CommitEdit();
    ModalResult = Status() != kAirReady ? 2 : 1;
}

void TAirStateBox::CancelActionExecute() {
    ModalResult = 2;
}

TAirConBox::~TAirConBox() = default;

} // namespace velko
