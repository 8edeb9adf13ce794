#include "geometry/TxFatFormDetail.h"

#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "files/TxSettings.h"
#include "fluids/TxRefrig.h"
#include "geometry/TxCircuitPicture.h"
#include "geometry/TxCoilMakers.h"
#include "model/TxCoil.h"
#include "model/TxRefrigCoil.h"
#include "model/TxRefrigState.h"
#include "units/TxSetUnitsForm.h"
#include "units/TxUnitCategories.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace velko {

namespace {

struct TFieldSetup {
    const char* Format;
    TUnitsType Units;
    double Lo, Hi; // base units
};

// Formats, quantities and ranges of the edits, indexed by TFatForm::TField. Lengths in m, the fin
// pitch in mm, the duty in kW.
constexpr TFieldSetup kFieldSetup[TFatForm::ffCount] = {
    {"%s", utNone, 0, 0},                   // tube size (read-only)
    {"%0.2f", utLengthPrim, 0.0127, 9.144}, // fin height
    {"%0.1f", utLengthMeasure, 0.1, 10},    // finned length
    {"%0.1f", utNone, 1, 20},               // rows
    {"%0.4f", utFinDensity, 0.0001, 30},    // fin density
    {"%0.4f", utLengthSmall, 0.1, 40},      // fin pitch
    {"%0.1f", utNone, 1, 1440},             // circuits
    {"%0.3f", utDutyPrim, 0.01, 100000},    // target duty
};

bool IsWhole(double x) {
    return std::fabs(x - std::nearbyint(x)) < 1e-9 * std::max(1.0, std::fabs(x));
}

const char* ColourOf(int r, int g, int b, std::string& out) {
    out = Format("#%.2x%.2x%.2x", r, g, b);
    return out.c_str();
}

} // namespace

TFatForm::TFatForm() {
    for (int i = 0; i < ffCount; ++i) {
        TFmtEdit& e = FEdits[i];
        e.FormatType = ft_Manual;
        e.SetFormatStr(kFieldSetup[i].Format);
        e.SetUnitsType(kFieldSetup[i].Units);
        e.RangeLo = kFieldSetup[i].Lo;
        e.RangeHi = kFieldSetup[i].Hi;
    }
    FEdits[ffTubeSize].ReadOnly = true;
    for (const TUnitsValue& u : UnitsValues)
        FEdits[u.Field].SetUnitsValue(u.Default);
}

std::string TFatForm::UnitsText(TField field) const {
    const TFmtEdit& e = FEdits[field];
    if (e.UnitsType() == utNone) return std::string();
    return UnitsSymbol(e.UnitsType(), e.UnitsValue());
}

double TFatForm::FieldValue(TField field) const {
    const TVariant v = FEdits[field].GetValue();
    if (!v.IsNumber())
        throw EConvertError(
            Format("'%s' is not a valid floating point value", FEdits[field].Text()));
    return v.AsFloat();
}

void TFatForm::SetField(TField field, double value) {
    FEdits[field].SetValue(TVariant(value));
    FEdits[field].SetModified(false);
}

// ----------------------------------------------------------------------------------------------
// Opening and showing

void TFatForm::Open(TCoil& coil, double designDuty, std::function<void()> onApply) {
    FCoil = &coil;
    OnApply = std::move(onApply);
    DatabaseEditAllowed = false;
    MakerSelectable = true;
    SetField(ffDesignDuty, designDuty);
    KeepAirFlow = false;
    FSettingsForm.SettingsKey = SettingsKey;
    FSettingsForm.UseSettings = UseSettings;
    FSettingsForm.Bind(coil);
}

void TFatForm::FormShow() {
    FResult = fatResultNone;
    if (!FCoil) return;
    FKeptRec = FCoil->Tube->Rec();
    FKeptAirVolume = FCoil->AirVolume;
    if (auto* rc = dynamic_cast<TRefrigCoil*>(FCoil); rc && rc->State)
        FKeptRefrigValue = rc->State->Vr;
    FillFields();
    RefreshSummary();
}

void TFatForm::FillFields() {
    if (!FCoil) return;
    const TModelRec& r = FCoil->Tube->Rec();
    FEdits[ffTubeSize].SetValue(TVariant(r.Model));
    SetField(ffFinHeight, r.fHeight);
    SetField(ffFinnedLength, r.fLength);
    SetField(ffRows, r.Rows);
    SetField(ffFinDensity, r.fpi);
    SetField(ffFinPitch, 25.4 / r.fpi);
    SetField(ffCircuits, r.Circ);
    FMaterials = {r.Mf, r.Mt, r.Mc};
    ShowSerpentine();
}

void TFatForm::ShowSerpentine() {
    FSerpText = FCoil ? velko::SerpentineText(FCoil->GetSerpentine()) : std::string();
}

// ----------------------------------------------------------------------------------------------
// Fields

void TFatForm::ReDeriveAirVolume() {
    if (KeepAirFlow)
        FCoil->SetAirVolume(FKeptAirVolume);
    else
        FCoil->SetAirVolume(FCoil->FaceArea() * FCoil->FaceVelocity);
}

void TFatForm::CircuitsFromSerpentine() {
    const TFinAndTube& t = *FCoil->Tube;
    const int serp = std::clamp(t.GetSerpentine(), 0, SerpentineCount - 1);
    const double per = t.GetCircuitBasis() == 1 ? t.Rec().Rows : t.TubesHigh();
    FCoil->SetCircuits(Serpentines[static_cast<std::size_t>(serp)].Value * per);
    SetField(ffCircuits, FCoil->GetCircuits());
}

void TFatForm::FieldExit(TField field) {
    if (!FCoil) return;
    TFmtEdit& e = FEdits[field];
    e.Commit();
    double v = 0;
    try {
        v = FieldValue(field);
    } catch (const EVelkoError&) {
        // Text that does not read: the field shows the coil's value again.
        FillFields();
        return;
    }
    e.SetModified(false);
    ApplyField(field, v);
}

void TFatForm::ApplyField(TField field, double v) {
    switch (field) {
    case ffFinHeight: {
        const double least = 2 * FCoil->Tube->GetSy();
        if (v < least) v = least;
        FCoil->SetHeight(v);
        SetField(ffFinHeight, FCoil->GetHeight());
        ReDeriveAirVolume();
        CircuitsFromSerpentine();
        break;
    }
    case ffFinnedLength:
        FCoil->SetLength(v);
        ReDeriveAirVolume();
        break;
    case ffRows:
        FCoil->SetRows(v);
        break;
    case ffFinDensity:
        FCoil->SetFinsPerInch(v);
        SetField(ffFinPitch, 25.4 / v);
        break;
    case ffFinPitch: {
        const double density = 25.4 / v;
        SetField(ffFinDensity, density);
        FCoil->SetFinsPerInch(density);
        SetField(ffFinPitch, 25.4 / FCoil->GetFinsPerInch());
        break;
    }
    case ffCircuits:
        FCoil->SetCircuits(v);
        // The geometry may have clamped them.
        SetField(ffCircuits, FCoil->GetCircuits());
        break;
    case ffDesignDuty:
    case ffTubeSize:
    default:
        return;
    }
    Refresh();
}

bool TFatForm::Spin(TField field, bool up) {
    if (!FCoil) return false;
    TFmtEdit& e = FEdits[field];
    e.Commit();
    double v = 0;
    try {
        v = FieldValue(field);
    } catch (const EVelkoError&) {
        FillFields();
        return false;
    }
    const double lo = kFieldSetup[field].Lo;
    const double hi = kFieldSetup[field].Hi;
    const auto inRange = [&](double x) { return x >= lo && x <= hi; };
    switch (field) {
    case ffFinHeight:
    case ffFinnedLength: {
        const double step = field == ffFinHeight ? 2 * FCoil->Tube->GetSy() : 0.1;
        const double x = std::nearbyint(v / step + (up ? 1 : -1)) * step;
        if (!inRange(x)) return false;
        SetField(field, x);
        ApplyField(field, x);
        return true;
    }
    case ffRows: {
        const int n = static_cast<int>(std::trunc(v));
        int x;
        if (up)
            x = (n < 6 || n % 2 != 0) ? n + 1 : n + 2;
        else
            x = (n < 8 || n % 2 != 0) ? n - 1 : n - 2;
        if (!inRange(x)) return false;
        SetField(ffRows, x);
        FCoil->SetRows(x);
        const double tubes = x * FCoil->Tube->TubesHigh();
        if (tubes / FCoil->GetCircuits() < 1) {
            FCoil->SetCircuits(tubes);
            SetField(ffCircuits, FCoil->GetCircuits());
        }
        Refresh();
        return true;
    }
    case ffFinDensity: {
        const int n = static_cast<int>(std::trunc(v));
        const bool even = n % 2 == 0;
        const double x = up ? (even ? n + 2 : n + 1) : (even ? n - 2 : n - 1);
        if (!inRange(x)) return false;
        SetField(ffFinDensity, x);
        ApplyField(ffFinDensity, x);
        return true;
    }
    case ffFinPitch: {
        double x;
        if (up) {
            if (!(v < hi)) return false;
            x = std::trunc(v + 1);
        } else {
            if (!(v > lo + 1)) return false;
            x = IsWhole(v) ? v - 1 : std::trunc(v);
        }
        if (!inRange(x)) return false;
        SetField(ffFinPitch, x);
        ApplyField(ffFinPitch, x);
        return true;
    }
    case ffCircuits: {
        const double T = FCoil->Tube->TubeCount();
        const double circ = FCoil->GetCircuits();
        double found = 0;
        if (!up) {
            // Fewer circuits: the next longer circuit that divides the tubes evenly.
            for (double k = std::trunc(T / circ) + 1; k <= T; k += 1) {
                if (IsWhole(T / k)) {
                    found = T / k;
                    break;
                }
            }
        } else {
            // More circuits: the next shorter circuit that divides the tubes evenly.
            for (double k = std::nearbyint(T / circ) - 1; k >= 1; k -= 1) {
                if (IsWhole(T / k)) {
                    found = T / k;
                    break;
                }
            }
        }
        const double applied = found > 0 ? std::nearbyint(found) : circ;
        SetField(ffCircuits, applied);
        ApplyField(ffCircuits, applied);
        return found > 0;
    }
    default:
        return false;
    }
}

// ----------------------------------------------------------------------------------------------
// Commands

void TFatForm::AutoSize(TAutoSize search) {
    if (!FCoil) return;
    FEdits[ffDesignDuty].Commit();
    double duty = 0;
    try {
        duty = FieldValue(ffDesignDuty);
    } catch (const EVelkoError&) {
        duty = 0; // the search then reports a data error and changes nothing
    }
    const double air = KeepAirFlow ? FKeptAirVolume : 0.0;
    try {
        switch (search) {
        case asHeight:
            FCoil->SizeForHeight(air, duty);
            break;
        case asLength:
            FCoil->SizeForLength(air, duty);
            break;
        case asRows:
            FCoil->SizeForRows(air, duty);
            break;
        case asFinDensity:
            FCoil->SizeForFinDensity(air, duty);
            break;
        case asFaceArea:
            FCoil->SizeForFaceArea(air, duty);
            break;
        case asRowsFins:
            FCoil->SizeForRowsFins(air, duty);
            break;
        }
    } catch (const std::exception&) {
        // The grid searches let a failed attempt's error through; the coil keeps the last
        // attempt's geometry and the summary says it is not solved.
        FCoil->Status = ssDataError;
    }
    FillFields();
    Refresh();
}

void TFatForm::SetMaterial(TMaterialCombo combo, int index) {
    if (!FCoil || index < 0 || index >= MaterialCount) return;
    FMaterials[combo] = index;
    switch (combo) {
    case mcFin:
        FCoil->SetFinMaterial(index);
        break;
    case mcTube:
        FCoil->SetTubeMaterial(index);
        break;
    case mcCasing: {
        TModelRec r = FCoil->Tube->Rec();
        r.Mc = static_cast<std::uint8_t>(index);
        FCoil->SetModelRec(r);
        break;
    }
    }
    Refresh();
}

void TFatForm::MnfButtonClick() {
    if (!FCoil || !ShowMakerForm) return;
    FMakerForm.Rec = FCoil->Tube->Rec();
    FMakerForm.DatabaseEditVisible = DatabaseEditAllowed;
    FMakerForm.MakerSelectable = MakerSelectable;
    if (!ShowMakerForm(FMakerForm)) return;
    FCoil->SetModelRec(FMakerForm.Rec);
    FCoil->UpdateTubeWall();
    // The new tube pitch: the height snaps to whole tube pairs, at least one.
    const double step = 2 * FCoil->Tube->GetSy();
    if (step > 0) {
        const double n = std::max(1.0, std::nearbyint(FCoil->GetHeight() / step));
        FCoil->SetHeight(n * step);
    }
    FillFields();
    Refresh();
    ShowSerpentine();
}

void TFatForm::SettingsBtnClick() {
    if (!FCoil || !ShowSettingsForm) return;
    FSettingsForm.FormShow();
    ShowSettingsForm(FSettingsForm);
    FSettingsForm.FormClose();
    try {
        FCoil->SetCircuits(FieldValue(ffCircuits));
    } catch (const EVelkoError&) {
    }
    SetField(ffCircuits, FCoil->GetCircuits());
    ShowSerpentine();
}

std::string TFatForm::CircuitPictureFile() const {
    if (!FCoil) return std::string();
    const double tpc = FCoil->Tube->TubeCount() / FCoil->GetCircuits();
    return CircuitPictureFolder() + CircuitPictureName(FCoil->GetRows(), tpc);
}

void TFatForm::SerpLabelClick() {
    const std::string file = CircuitPictureFile();
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
        // No picture for this case: the panel stays as it is.
        return;
    }
    std::string src;
    for (char c : file) {
        if (c == '&')
            src += "&amp;";
        else if (c == '"')
            src += "&quot;";
        else if (c == '<')
            src += "&lt;";
        else
            src += c;
    }
    FSummary = "<html><body style=\"margin:0;padding:0\"><img src=\"" + src +
               "\" height=\"220\"></body></html>";
    FShowingPicture = true;
}

int TFatForm::Accept() {
    FResult = fatResultOk;
    return FResult;
}

int TFatForm::Cancel() {
    if (FCoil) {
        FCoil->SetModelRec(FKeptRec);
        FCoil->UpdateTubeWall();
        FCoil->SetAirVolume(FKeptAirVolume);
        if (auto* rc = dynamic_cast<TRefrigCoil*>(FCoil); rc && rc->State)
            rc->State->Vr = FKeptRefrigValue;
        FillFields();
        Refresh();
    }
    FResult = fatResultCancel;
    return FResult;
}

// ----------------------------------------------------------------------------------------------
// Summary

void TFatForm::Refresh() {
    if (OnApply) OnApply();
    RefreshSummary();
}

std::string TFatForm::BlendColour(double t) {
    if (!(t > 0)) t = 0; // also NaN
    if (t > 1) t = 1;
    std::string out;
    return ColourOf(static_cast<int>(std::lround(255 * t)), static_cast<int>(std::lround(69 * t)),
                    0, out);
}

void TFatForm::RefreshSummary() {
    FShowingPicture = false;
    try {
        FSummary = BuildSummary();
    } catch (const std::exception&) {
        FSummary = std::string("<html><body>") + kNotSolved + "</body></html>";
    }
    ShowSerpentine();
}

std::string TFatForm::BuildSummary() {
    if (!FCoil) throw EVelkoError("no coil");
    TCoil& c = *FCoil;
    TFinAndTube& t = *c.Tube;
    const TModelRec& r = t.Rec();

    const std::string model = MakerModelName(r);
    FCaption = !model.empty() ? r.Mnf + ": " + model : c.Caption;

    const auto value = [](UnitRec& rec, double x) { return FormatUnitValue("%s", rec, false, x); };
    const auto withUnits = [](UnitRec& rec, double x) {
        return UnitValueText(rec, true, " ", false, x);
    };
    UnitRec& area = UnitCat("hex", "area");
    UnitRec& mass = UnitCat("hex", "mass");

    std::string h = "<html><head><style>body {font-family:arial;margin:0;padding:0}"
                    " ul {font-size:8pt;list-style-type:circle;margin-top:5px}</style></head>"
                    "<body><ul>";
    const std::string faceText = value(area, t.FaceArea());
    h += Format("<li>Face Area = %s %s</li>", faceText, area.Symbol);
    h += Format("<li>L/H = %0.3f</li>", r.fHeight == 0 ? 1.7e308 : r.fLength / r.fHeight);
    const std::string aoText = value(area, t.TotalArea());
    h += Format("<li>Ao = %s %s</li>", aoText, area.Symbol);
    const std::string weightText = value(mass, t.CoilWeight());
    h += Format("<li>Dry Weight = %s %s</li>", weightText, mass.Symbol);
    h += Format("<li>%d tubes high</li>", t.TubesHigh());
    const double perCircuit = std::trunc(r.Rows * t.TubesHigh() / r.Circ);
    h += Format("<li>%0.0f tubes per circuit</li>", perCircuit);
    const double unlinked = t.TubeCount() - perCircuit * r.Circ;
    std::string colour;
    h += Format("<li style=\"color:%s\">%0.0f unlinked tubes</li>",
                unlinked > 1 ? ColourOf(255, 69, 0, colour) : ColourOf(0, 0, 0, colour), unlinked);
    const bool opposite = t.ConnectionEnd() == 1;
    h += Format("<li style=\"color:%s\">%s side conns.</li>",
                opposite ? ColourOf(205, 92, 92, colour) : ColourOf(0, 0, 0, colour),
                ConnectionEndNames[opposite ? 1 : 0]);
    h += Format("<li style=\"color:%s\">Air Vf = %s</li>",
                BlendColour((c.FaceVelocity - 2.4) / (3.1 - 2.4)),
                withUnits(UnitCat("air", "v"), c.FaceVelocity));
    const double airDP = c.AirPressureDrop();
    h += Format("<li style=\"color:%s\">Air dP = %s</li>",
                BlendColour(c.AirDPLimit > 0 ? airDP / c.AirDPLimit : 0),
                withUnits(UnitCat("air", "dp"), airDP));
    if (auto* rc = dynamic_cast<TRefrigCoil*>(FCoil); rc && rc->State) {
        // The pressure drop sets the tube velocity, so it is evaluated first; the summary only
        // looks, so the state keeps the velocity the design's own results left in it.
        const double kept = rc->State->Vr;
        double dp = 0, vw = 0;
        try {
            dp = rc->FluidPressureDrop();
            vw = rc->State->Vr;
        } catch (...) {
            rc->State->Vr = kept;
            throw;
        }
        rc->State->Vr = kept;
        h += Format("<li>Vw = %s</li>", withUnits(UnitCat("ref", "v"), vw));
        h += Format("<li style=\"color:%s\">%s dP = %s</li>",
                    BlendColour(c.FluidDPLimit > 0 ? dp / c.FluidDPLimit : 0),
                    RefrigLib().GetRNumber(), withUnits(UnitCat("ref", "dp"), dp));
    }
    if (c.Status != ssDataError) {
        UnitRec& duty = UnitCat("hex", "duty");
        h += Format("<li style=\"color:%s\">Total Duty = %s</li>", BlendColour(c.Status),
                    withUnits(duty, c.Qt));
        const double shr = c.Qt != 0 ? c.Qs / c.Qt : 1;
        if (shr < 0.999) {
            h += Format("<li>Sensible Duty = %s</li>", withUnits(duty, c.Qs));
            h += Format("<li>SHR = %0.3f</li>", shr);
        } else {
            h += "<li>dry coil surface...</li>";
        }
    }
    h += "</ul></body></html>";
    return h;
}

// ----------------------------------------------------------------------------------------------
// Settings

void TFatForm::LoadSettings(TScreenSize screen) {
    if (!UseSettings) return;
    TSettingsStore& s = Settings();
    Placement.Left = s.ReadInteger(SettingsKey, kFormName, "Left", Placement.Left);
    Placement.Top = s.ReadInteger(SettingsKey, kFormName, "Top", Placement.Top);
    Placement.Width = s.ReadInteger(SettingsKey, kFormName, "Width", Placement.Width);
    Placement.Height = s.ReadInteger(SettingsKey, kFormName, "Height", Placement.Height);
    ClampWindowPosition(Placement, screen);
    for (const TUnitsValue& u : UnitsValues)
        FEdits[u.Field].SetUnitsValue(s.ReadInteger(SettingsKey, kFormName, u.Name, u.Default));
}

void TFatForm::SaveSettings() const {
    if (!UseSettings) return;
    TSettingsStore& s = Settings();
    s.WriteInteger(SettingsKey, kFormName, "Left", Placement.Left);
    s.WriteInteger(SettingsKey, kFormName, "Top", Placement.Top);
    s.WriteInteger(SettingsKey, kFormName, "Width", Placement.Width);
    s.WriteInteger(SettingsKey, kFormName, "Height", Placement.Height);
    for (const TUnitsValue& u : UnitsValues)
        s.WriteInteger(SettingsKey, kFormName, u.Name, FEdits[u.Field].UnitsValue());
}

void TFatForm::UnitsChanged() {
    // The design tells the editor before it moves its own unit categories to the new system, so
    // the editor takes the preferred units of the categories' quantities, which are already new.
    FEdits[ffDesignDuty].SetUnitsValue(PreferredUnits(UnitCat("hex", "duty").UnitsType));
    FEdits[ffFinnedLength].SetUnitsValue(PreferredUnits(UnitCat("fat", "length").UnitsType));
}

} // namespace velko
