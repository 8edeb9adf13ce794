#include "app/TxVelkoCoilDlg.h"

#include "app/TxPropertiesDlg.h"
#include "controls/TxInplaceEdit.h"
#include "files/TxErrors.h"
#include "files/TxFolders.h"
#include "files/TxFormat.h"
#include "files/TxSettings.h"
#include "files/TxUserPrompt.h"
#include "fluids/TxFluid.h"
#include "fluids/TxRefrig.h"
#include "geometry/TxCoilMakers.h"
#include "geometry/TxFinAndTube.h"
#include "model/TxCondCoil.h"
#include "model/TxRefrigState.h"
#include "model/TxSizeSearch.h"
#include "units/TxSetUnitsForm.h"
#include "units/TxUnitCategories.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace velko {

namespace fs = std::filesystem;

const std::array<const char*, 10> VelkoRowSpecs = {
    "Property; Value; Units",
    "Coil Model; %s; ; PE",
    "Barometer; %0.3f; kPa; PE; 70; 120",
    "On Coil; %0.1f/%0.1f; °C; PE; 0; 55",
    "Air Volume; %0.3f; m³/s; NPE; 0.1; 20",
    "Air Velocity; %0.3f; m/s; NPE; 0.5; 10",
    "Refrigerant; enum; ; R22",
    "Condensing; %0.1f; °C; NPE; 15; 125",
    "Design Duty; %0.1f; kW; PE; 0.1; 500",
    "Calculate; enum; ; Heat Rejection; Coil Size",
};

namespace {

// Rows bound to a unit category.
struct TRowCategory {
    int Row;
    const char* Section;
    const char* Name;
};
constexpr TRowCategory RowCategories[] = {
    {vrBarometer, "place", "barom_pressure"},
    {vrOnCoil, "air", "t"},
    {vrAirVolume, "air", "vol_flow"},
    {vrAirVelocity, "air", "v"},
    {vrCondensing, "ref", "t"},
    {vrDesignDuty, "hex", "duty"},
};

constexpr const char* kDefaultModel = "686 1720 3r 8f 9c";

// The Condensing row's range.
constexpr double kMinCondensingRow = 15, kMaxCondensingRow = 125;

// The coil sizes a model string can state (m; rows, fins per inch and circuits in the
// document check); a stored size outside them is no coil of ours.
constexpr double kMinHeight = 0.00625, kMaxHeight = 25;
constexpr double kMinLength = 0.1, kMaxLength = 50;
// Far beyond any air coil, yet finite: a document past it was not written by a design.
constexpr double kMaxFaceVelocity = 100;

bool Finite(double v) {
    return std::isfinite(v);
}

// A stored value inside [lo, hi], else the default.
double InRange(double v, double lo, double hi, double def) {
    return (Finite(v) && v >= lo && v <= hi) ? v : def;
}

// A stored factor: a finite positive multiplier, else 1.
double Factor(double v) {
    return (Finite(v) && v > 0 && v < 1e6) ? v : 1.0;
}

// The air text of the settings, or the fallback when the stored text does not read.
TAirStateRec StoredAir(const std::string& text, const char* fallback, double pa) {
    try {
        TAirStateRec rec = ParseAirState(text, pa, 0.5);
        if (AirStateMessage(rec).empty()) return rec;
    } catch (const std::exception&) {
    }
    return ParseAirState(fallback, pa, 0.5);
}

bool ValidModelText(const std::string& text) {
    TFinAndTube probe;
    probe.SetModelString(text);
    return probe.TakeError() == fatOk;
}

std::string FolderOf(const std::string& name) {
    const fs::path parent = fs::path(name).parent_path();
    return parent.empty() ? std::string() : parent.string() + "/";
}

} // namespace

TVelkoForm::TVelkoForm(const TDesignOptions& options)
    : TCustomCoilForm(options.ProgramBaseName, options.UseSettings),
      FStartupDocument(options.StartupDocument) {
    Services = options.Services;
    FormCreate();
}

TVelkoForm::~TVelkoForm() = default;

// ----------------------------------------------------------------------------------------------
// Creation

void TVelkoForm::FormCreate() {
    FDefaultModel = kDefaultModel;
    if (!FUseSettings)
        // Hermetic runs start from the first-run values, whatever an earlier design left.
        ResetCoilDesignSettings();
    RestoreWindow();
    LoadUnits();
    FModelFromEditor = false;
    FProductName = "Velko";
    FFileExt = ".ruz";
    FLegacyHeader = "Velko 1.1.0.0 DataFile";
    LoadDefaults();
    ApplyStoredSettings();
    if (FUseSettings) FileProperties().LoadDefaults(FProgramBaseName);

    std::error_code ec;
    FFileName = (!FStartupDocument.empty() && fs::is_regular_file(FStartupDocument, ec))
                    ? FStartupDocument
                    : std::string();

    std::string programFolder, documentsFolder;
    try {
        programFolder = Folders().ProgramFolder;
        documentsFolder = Folders().DocumentsFolder;
    } catch (const std::exception&) {
    }
    FDocumentFolder = FFileName.empty() ? programFolder : FolderOf(FFileName);
    FDialogFolder = documentsFolder;

    std::vector<std::string> specs(VelkoRowSpecs.begin(), VelkoRowSpecs.end());
    SetRows(specs);
    Grid.SetEnumItems(vrRefrigerant, RefrigLib().RefrigerantNames());
    const auto& widths = CoilDesignSettings().ColWidths;
    Grid.SetColWidths({widths[0], widths[1], widths[2]});
    RefreshRows();

    Grid.SetUnitsColumn(2);
    Grid.SetPropertyEditor(
        vrModel, [this](void*, TVariant& value) { return EditCoilModel(value); }, nullptr);
    Grid.SetPropertyEditor(
        vrBarometer,
        [this](void*, TVariant& value) {
            if (!Services.Windows) return mrCancel;
            double p = value.AsFloat();
            const int result = Services.Windows->EditPressure(p);
            value = p;
            return result;
        },
        nullptr);
    Grid.SetPropertyEditor(
        vrOnCoil,
        [this](void*, TVariant& value) {
            if (!Services.Windows) return mrCancel;
            std::string text = value.AsString();
            const int result = Services.Windows->EditOnCoilAir(FPressure, text);
            value = text;
            return result;
        },
        nullptr);
    Grid.SetUnitsCallback(ShowUnitsPopup);
    BindRowUnits();
    Grid.OnDoSetData = [this](TEntryGrid&, int, int row) { GridDoSetData(row); };
    Grid.OnAfterRightClick = [this](TEntryGrid&, int row) { GridAfterRightClick(row); };
    RefreshRows();
    UpdateCalcModeRows();
}

void TVelkoForm::BindRowUnits() {
    for (const TRowCategory& rc : RowCategories) {
        const UnitRec& cat = UnitCat(rc.Section, rc.Name);
        Grid.SetRowUnits(rc.Row, cat.UnitsType, cat.UnitsBase, cat.UnitsValue, ft_Manual, 1.0, 0.0);
    }
}

void TVelkoForm::LoadDefaults() {
    TCoilDesignSettings& s = CoilDesignSettings();
    if (!FUseSettings) return;
    const std::string key = SettingsKey();
    s.DefaultCondensing = Settings().ReadFloat(key, "Default", "Condensing", 49.0);
    s.DefaultRefrigerant = Settings().ReadString(key, "Default", "RNumber", "R22");
}

void TVelkoForm::SaveDefaults() {
    if (!FUseSettings) return;
    const std::string key = SettingsKey();
    Settings().WriteFloat(key, "Default", "Condensing", FCoil->CondState->GetCondensingTemp());
    Settings().WriteString(key, "Default", "RNumber", RefrigLib().GetRNumber());
}

void TVelkoForm::ApplyStoredSettings() {
    TCoilDesignSettings& s = CoilDesignSettings();
    // Every stored value is checked: a damaged settings file gives the defaults, never a
    // broken design.
    FPressure = InRange(s.Pressure, 70, 120, 101.325);
    FAirOn = StoredAir(s.Ambient, "32/21", FPressure);
    FAirOff = StoredAir(s.AirOff, "11/10", FPressure);
    const double tc = InRange(s.DefaultCondensing, 15, 125, 49.0);
    FRefrig = std::make_unique<TCondensingRefrig>("Condensing Refrig", tc, "R22");
    if (!ValidModelText(s.CoilModel)) s.CoilModel = FDefaultModel;
    FCoil = std::make_unique<TCondCoil>(s.CoilMaker, 4, s.CoilModel, 5.0);
    FCoil->Connect(FAirOn, FAirOff, *FRefrig);
    FModel = FCoil.get();
    FCoilBase = FCoil.get();
    if (InRange(s.CoilHeight, kMinHeight, kMaxHeight, 0) != 0) FCoil->SetHeight(s.CoilHeight);
    if (InRange(s.CoilLength, kMinLength, kMaxLength, 0) != 0) FCoil->SetLength(s.CoilLength);
    if (!s.CoilMR.empty()) FCoil->SetMakerModelLine(s.CoilMaker, s.CoilMR);
    FCoil->SetFaceVelocity(InRange(s.AirVelocity, 0.5, 10, 2.5));
    FCoil->CondState->SetCondensingTemp(tc);
    try {
        FRefrig->SetRefrigerant(s.DefaultRefrigerant);
    } catch (const std::exception&) {
        // A damaged library entry: stay with the refrigerant the library starts with.
        FRefrig->SetRefrigerant("R22");
    }
    FRefrig->UpdateProperties();
    FDesignDuty = InRange(s.DesignDuty, 0.1, 500, 20.0);
    FCalcMode = (s.CalcMode == cmCoilSize) ? cmCoilSize : cmHeatRejection;
    FCoil->SetFactors(Factor(s.DutyFactor), Factor(s.hiFactor), Factor(s.hoFactor));
    FCoil->SetAirDPFactor(Factor(s.AirDPFactor));
    FCoil->SetFluidDPFactor(Factor(s.FluidDPFactor));
}

void TVelkoForm::FormActivate() {
    ReportCaption = FProductName + " Report";
    if (!FFirstShow) return;
    TCustomHeatXForm::FormActivate();
}

void TVelkoForm::FormClose() {
    SaveDefaults();
    TCustomHeatXForm::FormClose();
}

void TVelkoForm::RestoreWindow() {
    TCustomCoilForm::RestoreWindow();
}

void TVelkoForm::SaveWindow() {
    if (!FUseSettings) return;
    // The last-used values are the design's current ones.
    TCoilDesignSettings& s = CoilDesignSettings();
    s.FileName = FFileName;
    s.Pressure = FPressure;
    s.AirOn = FormatDbWb(FAirOn, "%0.4f");
    s.AirOff = FormatDbWb(FAirOff, "%0.4f");
    s.Ambient = s.AirOn;
    s.CoilModel = FCoil->GetModel();
    s.CoilHeight = FCoil->GetHeight();
    s.CoilLength = FCoil->GetLength();
    s.CoilMaker = FCoil->Tube->Rec().Mnf;
    s.CoilMR = EntryLine(FCoil->Tube->ToMnfRec());
    s.AirVelocity = FCoil->FaceVelocity;
    s.DesignDuty = FDesignDuty;
    s.CalcMode = FCalcMode;
    const auto& widths = Grid.ColWidths();
    for (std::size_t i = 0; i < 3 && i < widths.size(); ++i)
        s.ColWidths[i] = widths[i];
    TCustomCoilForm::SaveWindow();
}

void TVelkoForm::Help() {
    if (Services.Windows) Services.Windows->OpenHelp(FCommonDir + "Coils.htm");
}

void TVelkoForm::CheckLoadedDocument() {
    // The readers keep the current value only for what is missing or unreadable; a number that
    // reads but describes no coil (an infinite or negative air flow, a coil kilometres long)
    // would otherwise be taken as a loaded design that can neither solve nor be saved again.
    const TModelRec& geo = FCoil->Tube->Rec();
    bool sound = InRange(geo.fHeight, kMinHeight, kMaxHeight, -1) >= 0 &&
                 InRange(geo.fLength, kMinLength, kMaxLength, -1) >= 0 &&
                 InRange(geo.Rows, 1, 20, -1) >= 0 && InRange(geo.fpi, 0, 30, -1) >= 0 &&
                 InRange(geo.Circ, 1, 1600, -1) >= 0 && Finite(FCoil->AirMassFlow) &&
                 FCoil->AirMassFlow > 0 && Finite(FCoil->AirVolume) &&
                 Finite(FCoil->FaceVelocity) && FCoil->FaceVelocity > 0 &&
                 FCoil->FaceVelocity <= kMaxFaceVelocity &&
                 Finite(FCoil->CondState->GetCondensingTemp());
    for (const TAirStateRec* rec : {&FAirOn, &FAirOff}) {
        sound = sound && Finite(rec->pa) && rec->pa > 0;
        for (int i = 0; i < 15; ++i)
            sound = sound && Finite(rec->*kAirFields[i]);
    }
    if (!sound) throw EReadError("The document holds values outside any design");
    // The condensing temperature as its row would take it (with the row's tolerance), so a
    // document gives no design the window could not have been given.
    double tc = FCoil->CondState->GetCondensingTemp();
    if (!CheckRange(tc, kMinCondensingRow, kMaxCondensingRow))
        throw EReadError(Format("The document's condensing temperature %0.3f °C is outside %g "
                                "to %g °C",
                                FCoil->CondState->GetCondensingTemp(), kMinCondensingRow,
                                kMaxCondensingRow));
    // A refrigerant state no physics allows (a negative two-phase multiplier rates a negative
    // pressure drop, a zero efficiency divides by zero).
    for (const TCheckFinding& f : CheckCondenserData(*FCoil))
        if (f.Code == "state-data") throw EReadError(f.Text);
}

void TVelkoForm::ReadDocument(TXMLFile& xml, TXMLNode root) {
    // The names the document gives, before the readers replace what the data files lack.
    std::string refrigerant, maker;
    int tube = -1;
    TXMLNode node;
    if (xml.FindPath(root, {"velko", "refstate", "condrefrig"}, node, false) ||
        xml.FindPath(root, {"condcoil", "refstate", "condrefrig"}, node, false))
        xml.ReadText(node, "RNum", refrigerant, "");
    if (xml.FindPath(root, {"velko", "fat"}, node, false) ||
        xml.FindPath(root, {"condcoil", "fat"}, node, false) ||
        xml.FindPath(root, {"velko", "finandtube"}, node, false) ||
        xml.FindPath(root, {"condcoil", "finandtube"}, node, false)) {
        xml.ReadText(node, "Mnf", maker, "");
        tube = xml.ReadInteger(node, "Tube", -1);
    }
    TCustomHeatXForm::ReadDocument(xml, root);
    FMissingRefrigerant.clear();
    FMissingTube.clear();
    const TRefrigLib& lib = RefrigLib();
    const int index = lib.GetRefIndex();
    const auto& names = lib.RefrigerantNames();
    if (!refrigerant.empty() && (index < 0 || index >= static_cast<int>(names.size()) ||
                                 !SameText(names[static_cast<std::size_t>(index)], refrigerant))) {
        FMissingRefrigerant = refrigerant;
        FUsedRefrigerant = lib.GetRNumber() + (index < 0 ? " (the built-in data)" : "");
    }
    const TModelRec& m = FCoil->Tube->Rec();
    if (!maker.empty() && tube >= 0 && (!SameText(maker, m.Mnf) || tube != m.Tube)) {
        FMissingTube = Format("tube %d of maker %s", tube, maker);
        FUsedTube = Format("tube %d of maker %s", m.Tube, m.Mnf);
    }
}

TDesignCheckContext TVelkoForm::CheckContext() const {
    TDesignCheckContext c;
    CheckContext(c);
    return c;
}

void TVelkoForm::CheckContext(TDesignCheckContext& c) const {
    c.Solved = FSolved;
    c.WetBulbAdjusted = FWetBulbAdjusted;
    c.WetBulbEntered = FWetBulbEntered;
    // Most designs name nothing missing: an empty text over an empty one is left alone.
    auto copy = [](std::string& to, const std::string& from) {
        if (!to.empty() || !from.empty()) to = from;
    };
    copy(c.MissingRefrigerant, FMissingRefrigerant);
    copy(c.UsedRefrigerant, FUsedRefrigerant);
    copy(c.MissingTube, FMissingTube);
    copy(c.UsedTube, FUsedTube);
}

TCheckFindings TVelkoForm::CheckDesign() {
    TCheckFindings findings = CheckCondenserDesign(*FCoil, CheckContext());
    // Coil Size: the design duty row then shows what the coil rejects, so the verdict on the
    // duty asked for is a finding of its own.
    if (FSizingDuty > 0) {
        const TSearchVerdict v = MakeVerdict(smFaceArea, FSizingDuty, FCoil->Status, FCoil->Qt);
        if (!v.Met) {
            TCheckFinding f;
            f.Code = "duty-not-met";
            f.Severity = TCheckSeverity::Error;
            f.Text = Format("The coil sized for %0.1f kW rejects %0.1f kW: the size search did "
                            "not meet the duty",
                            v.Duty, v.Achieved);
            f.Value = v.Achieved;
            f.Limit = v.Duty;
            f.Unit = "kW";
            f.Source = "design duty, met within 0.5 %";
            findings.push_back(std::move(f));
        }
    }
    return findings;
}

void TVelkoForm::Solve() {
    FSizingDuty = FCalcMode == cmCoilSize ? FDesignDuty : 0;
    TCheckFindings faults = CheckCondenserData(*FCoil);
    if (!faults.empty()) {
        // Data no real refrigerant, tube or state has: refused, never rated. The report says
        // "Not Solved" and why.
        CommitEdit();
        FFindings = std::move(faults);
        FCoil->Status = ssDataError;
        SetSolved(false);
        RefreshRows();
        SafeRefreshReport();
        SetStatusText(1, kStatusDataError);
        return;
    }
    TCustomCoilForm::Solve();
    FFindings = CheckDesign();
}

void TVelkoForm::WriteReportExtras(TRichReport& report) {
    TCheckFindings shown;
    if (FSolved) {
        FFindings = CheckDesign();
        shown = FFindings;
    } else {
        // Without a result only the data themselves are judged.
        shown = CheckCondenserData(*FCoil);
        if (shown.empty()) return;
    }
    if (!ReportFindings) return;
    AddReportLine(report, "");
    AddReportLine(report, "Checks: " + FindingsSummary(shown), fsBold);
    // The report's lines are short; a finding is a sentence, so it is wrapped to their width.
    constexpr std::size_t kWidth = 62;
    auto width = [](const std::string& t) {
        std::size_t n = 0;
        for (unsigned char ch : t)
            if ((ch & 0xC0) != 0x80) ++n;
        return n;
    };
    for (const TCheckFinding& f : shown) {
        std::string severity = CheckSeverityName(f.Severity);
        severity[0] = static_cast<char>(severity[0] - 'a' + 'A');
        std::string limit;
        if (f.Code != "refrigerant-missing" && f.Code != "tube-missing")
            limit =
                "limit " + Format("%0.6g", f.Limit) + (f.Unit.empty() ? "" : " " + f.Unit) + ", ";
        const std::string text =
            severity + ": " + f.Text + " (" + limit + f.Source + ") [" + f.Code + "]";
        std::string line;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            const std::string word = text.substr(start, end - start);
            if (!line.empty() && width(line) + 1 + width(word) > kWidth) {
                AddReportLine(report, line);
                line = "  ";
            }
            line += (line.empty() || line == "  " ? "" : " ") + word;
            start = end + 1;
        }
        if (!line.empty()) AddReportLine(report, line);
    }
}

bool TVelkoForm::CheckDocRoot(TXMLFile& xml) {
    if (TCustomHeatXForm::CheckDocRoot(xml)) return true;
    return !SiblingBaseName.empty() && SameText(FProgramBaseName, SiblingBaseName) &&
           xml.CheckRoot("datafile", "Velko");
}

// ----------------------------------------------------------------------------------------------
// Rows

void TVelkoForm::VelocityReapply() {
    FCoil->SetFaceVelocity(GetRowValue(vrAirVelocity).AsFloat());
    SetRowValue(vrAirVolume, FCoil->AirVolume);
}

void TVelkoForm::GridDoSetData(int row) {
    TCoilDesignSettings& s = CoilDesignSettings();
    bool failed = false;
    try {
        switch (row) {
        case vrModel:
            if (FModelFromEditor) {
                FModelFromEditor = false;
                s.CoilModel = FCoil->GetModel();
            } else {
                std::string text = GetRowValue(vrModel).AsString();
                if (!ValidModelText(text)) {
                    text = s.CoilModel;
                    SetRowValue(vrModel, text);
                }
                s.CoilModel = text;
                FCoil->SetModel(text);
            }
            VelocityReapply();
            break;
        case vrBarometer:
            FPressure = GetRowValue(vrBarometer).AsFloat();
            FAirOn = ParseAirState(GetRowValue(vrOnCoil).AsString(), FPressure, 0.5);
            FAirOff = ParseAirState(FormatDbWb(FAirOff, "%0.1f"), FPressure, 0.5);
            VelocityReapply();
            break;
        case vrOnCoil: {
            const std::string text = GetRowValue(vrOnCoil).AsString();
            FAirOn = ParseAirState(text, FPressure, 0.5);
            // A wet bulb the air cannot have at its dry bulb is moved to the nearest one; the
            // check says so, since the rating is then of other air than entered.
            const auto slash = text.find('/');
            double wb = 0;
            FWetBulbAdjusted = slash != std::string::npos &&
                               TryStrToFloat(Trim(text.substr(slash + 1)), wb) &&
                               std::fabs(wb - FAirOn.wb) > 0.05;
            FWetBulbEntered = wb;
            SetRowValue(vrOnCoil, FormatDbWb(FAirOn, "%0.1f"));
        }
            VelocityReapply();
            break;
        case vrAirVolume:
            FCoil->SetAirVolume(GetRowValue(vrAirVolume).AsFloat());
            SetRowValue(vrAirVelocity, FCoil->FaceVelocity);
            break;
        case vrAirVelocity:
            FCoil->SetFaceVelocity(GetRowValue(vrAirVelocity).AsFloat());
            SetRowValue(vrAirVolume, FCoil->AirVolume);
            break;
        case vrRefrigerant:
            FRefrig->SetRefrigerantIndex(static_cast<int>(GetRowValue(vrRefrigerant).AsInt()));
            FRefrig->UpdateProperties();
            break;
        case vrCondensing:
            FCoil->CondState->SetCondensingTemp(GetRowValue(vrCondensing).AsFloat());
            break;
        case vrDesignDuty:
            FDesignDuty = GetRowValue(vrDesignDuty).AsFloat();
            break;
        case vrCalculate: {
            const auto mode = GetRowValue(vrCalculate).AsInt();
            if (mode == cmHeatRejection || mode == cmCoilSize)
                FCalcMode = static_cast<std::uint8_t>(mode);
            UpdateCalcModeRows();
            break;
        }
        default:
            return;
        }
    } catch (const std::exception&) {
        // An entry the model cannot take (a refrigerant entry the library cannot read, an air
        // state outside the property range): the inputs are not solvable as they stand.
        failed = true;
    }
    SetModified(true);
    if (failed) SetStatusText(1, kStatusDataError);
    RefreshRows();
    if (FOnChange) FOnChange();
}

bool TVelkoForm::SetRowText(int row, const std::string& text) {
    if (row < vrModel || row > vrCalculate || !IsRowEnabled(row)) return false;
    if (const auto* en = dynamic_cast<const TEnumField*>(Grid.Field(row))) {
        for (std::size_t i = 0; i < en->Items.size(); ++i) {
            if (SameText(en->Items[i], text)) {
                SetRowValueAndApply(row, static_cast<int>(i));
                return true;
            }
        }
        return false;
    }
    CommitEdit();
    if (!Grid.SelectCell(1, row) || !Grid.ShowEditor()) return false;
    Grid.Editor().SetText(text);
    Grid.Editor().SetModified(true);
    const bool ok = Grid.CommitEditor();
    if (!ok) Grid.CommitEditor(); // take the clamped entry and close the editor
    return ok;
}

void TVelkoForm::SetRowValueAndApply(int row, const TVariant& value) {
    SetRowValue(row, value);
    GridDoSetData(row);
}

void TVelkoForm::RefreshRows() {
    if (!FCoil) return;
    SetRowValue(vrModel, FCoil->GetModel());
    Grid.SetCells(2, vrModel, FCoil->Tube->Rec().Mnf);
    SetRowValue(vrBarometer, FPressure);
    SetRowValue(vrOnCoil, FormatDbWb(FAirOn, "%0.1f"));
    SetRowValue(vrAirVolume, FCoil->AirVolume);
    SetRowValue(vrAirVelocity, FCoil->FaceVelocity);
    SetRowValue(vrRefrigerant, RefrigLib().GetRefIndex());
    SetRowValue(vrCondensing, FCoil->CondState->GetCondensingTemp());
    SetRowValue(vrDesignDuty, FDesignDuty);
    SetRowValue(vrCalculate, static_cast<int>(FCalcMode));
    // "§" marks a calibrated coil.
    Grid.SetCells(0, vrDesignDuty, FCoil->DutyFactor != 1.0 ? "Design Duty §" : "Design Duty  ");
}

void TVelkoForm::GridAfterRightClick(int row) {
    for (const TRowCategory& rc : RowCategories) {
        if (rc.Row == row) {
            UnitRec& cat = UnitCat(rc.Section, rc.Name);
            cat.UnitsValue = Grid.GetRowUnitsValue(row);
            RefreshUnitRec(cat);
        }
    }
    SafeRefreshReport();
    if (FOnUnitChange) FOnUnitChange(row);
}

void TVelkoForm::ReadRowUnits() {
    for (const TRowCategory& rc : RowCategories) {
        UnitRec& cat = UnitCat(rc.Section, rc.Name);
        cat.UnitsValue = Grid.GetRowUnitsValue(rc.Row);
        RefreshUnitRec(cat);
    }
}

void TVelkoForm::ResetUnitsFromSystem() {
    TCustomCoilForm::ResetUnitsFromSystem();
    static constexpr std::pair<const char*, const char*> cats[] = {
        {"ref", "p"},       {"ref", "rho"},       {"ref", "h"},  {"ref", "mass_flow"},
        {"ref", "dp_rate"}, {"hex", "pipe_conn"}, {"ref", "dp"},
    };
    for (const auto& [section, name] : cats) {
        if (UnitRec* rec = UnitRegistry().Find(section, name)) {
            rec->UnitsValue = PreferredUnits(rec->UnitsType);
            RefreshUnitRec(*rec);
        }
    }
}

void TVelkoForm::UnitsChanged() {
    if (Services.Windows) Services.Windows->EditorUnitsChanged();
    TCustomHeatXForm::UnitsChanged();
}

void TVelkoForm::LoadUnits() {
    if (!FUseSettings) return;
    TCustomCoilForm::LoadUnits();
    UnitRegistry().ReadRefrigUnits(Settings(), kCommonSettingsKey);
}

void TVelkoForm::SaveUnits() {
    if (!FUseSettings) return;
    TCustomCoilForm::SaveUnits();
    UnitRegistry().WriteRefrigUnits(Settings(), kCommonSettingsKey);
}

// ----------------------------------------------------------------------------------------------
// Row editors

int TVelkoForm::EditCoilModel(TVariant& value) {
    if (!Services.Windows) return mrCancel;
    std::string model, maker;
    const int result = Services.Windows->EditCoilModel(*FCoil, FDesignDuty, model, maker);
    if (result == mrOk) {
        value = model;
        Grid.SetCells(2, vrModel, maker);
        FModelFromEditor = true;
    }
    return result;
}

void TVelkoForm::ApplyEditorModel() {
    SetRowValue(vrModel, FCoil->GetModel());
    FCoil->SetFaceVelocity(GetRowValue(vrAirVelocity).AsFloat());
    Solve();
}

// ----------------------------------------------------------------------------------------------
// Popup commands

std::string TVelkoForm::HumigraphFileName() const {
    if (FFileName.empty()) {
        std::string folder;
        try {
            folder = Folders().ProgramFolder;
        } catch (const std::exception&) {
        }
        return folder + "NoName.psy";
    }
    return fs::path(FFileName).replace_extension(".psy").string();
}

std::string TVelkoForm::HumigraphText() {
    std::ostringstream out;
    out << "'Humigraph 1.0 data file'\r\n";
    FileProperties().WriteTextBlock(out);
    out << Format("%0.3f", FPressure) << "\r\n";
    out << Format("%0.2f, %0.2f, %0.5f, %0.5f", 5.0, 35.0, 0.001, 0.02) << "\r\n";
    const char* node = "'%S', '%S', %0.3f, %0.3f, '%S'";
    out << Format(node, "Node1", "On", FAirOn.db, FAirOn.wb, "") << "\r\n";
    out << Format(node, "Node2", "Off", FAirOff.db, FAirOff.wb, "") << "\r\n";
    out << Format("'%S', '%S', '%S', '%S', %0.4f, '%S'", "Process1", "Coil", "Node1", "Node2",
                  FCoil->AirMassFlow, "")
        << "\r\n";
    return out.str();
}

std::string TVelkoForm::HumigraphProgram() const {
    std::string maker;
    try {
        maker = Folders().MakerFolder;
    } catch (const std::exception&) {
    }
    return maker + "Humigraph/Humigraph";
}

std::string TVelkoForm::PlotprocessonHumigraph1Click() {
    if (!FSolved) Solve();
    const std::string name = HumigraphFileName();
    bool written = false;
    try {
        const std::string text = Utf8ToWin1252(HumigraphText());
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.close();
            written = !out.fail();
        }
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) {
        UserPrompt().Message(kHumigraphWriteError, TPromptKind::Error);
        return std::string();
    }
    LaunchHumigraph(name);
    return name;
}

void TVelkoForm::LaunchHumigraph(const std::string& fileName) {
    const std::string program = HumigraphProgram();
    std::error_code ec;
    if (!fs::is_regular_file(program, ec)) {
        UserPrompt().Message(program + "\rnot found...", TPromptKind::Error);
        return;
    }
    if (::access(program.c_str(), X_OK) != 0) {
        UserPrompt().Message(program + "\r\nProgram not executable...", TPromptKind::Error);
        return;
    }
    if (!Services.ChartProgram) return;
    if (Services.ChartProgram->HandOver(fs::path(program).stem().string(), fileName)) return;
    // An argument list: the file name reaches the program as one argument, whatever it holds.
    Services.ChartProgram->Start(program, {fileName});
}

void TVelkoForm::ViewCoilDetailsClick() {
    FViewer.Clear();
    FCoil->Tube->ManufacturingReport(FViewer);
    if (Services.Windows) Services.Windows->ShowViewer(FViewer);
}

void TVelkoForm::CalibrateCoil1Click() {
    FCalibrator.Coil = FCoil.get();
    FCalibrator.SetFluidDPEnabled(true);
    if (Services.Windows && Services.Windows->ShowCalibrator(FCalibrator) == mrOk)
        CalibrationAccepted();
}

void TVelkoForm::CalibrationAccepted() {
    TCoilDesignSettings& s = CoilDesignSettings();
    s.DutyFactor = FCoil->DutyFactor;
    s.AirDPFactor = FCoil->GetAirDPFactor();
    s.FluidDPFactor = FCoil->GetFluidDPFactor();
    s.hoFactor = FCoil->hoFactor;
    s.hiFactor = FCoil->hiFactor;
    SetModified(true);
    RefreshRows();
}

void TVelkoForm::Stepbystepsimulation1Click() {
    if (!FSolved) Solve();
    double duty = 0;
    try {
        FCoil->StepByStep(duty);
    } catch (const std::exception&) {
        SetStatusText(1, kStatusDataError);
        return;
    }
    const TFloatMat& p = FCoil->Profile;
    if (p.RowCount() < 4 || p.ColCount() < 1) return;
    const int last = p.ColCount() - 1;
    FChart.Caption = "Step-by-Step Simulation";
    FChart.ShowXScale = false;
    FChart.LineWidth = 2;
    FChart.Data = p;
    FChart.RowOn = {true, true, true, true, false};
    FChart.FirstIndex = 0;
    FChart.LastIndex = last;
    FChart.SeriesLabels = {"Fluid", "Air", "Surface", "Dew Point"};
    FChart.DutyLabel = Format("Duty %0.3g kW", duty);
    FChart.FluidLabel = Format("%0.1f - %0.1f °C", p[0][0], p[0][last]);
    FChart.AirLabel = Format("%0.1f - %0.1f °C", p[1][0], p[1][last]);
    if (Services.Windows) Services.Windows->ShowChart(FChart);
}

} // namespace velko
