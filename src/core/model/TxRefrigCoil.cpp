#include "model/TxRefrigCoil.h"

#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "fluids/TxFluid.h"
#include "fluids/TxRefrig.h"
#include "model/TxRefrigState.h"
#include "numeric/TxNumeric.h"
#include "report/TxReport.h"
#include "units/TxUnitCategories.h"

#include <array>
#include <bit>
#include <cstdint>

namespace velko {

TRefrigCoil::TRefrigCoil(const std::string& Maker, std::uint8_t TubeCode, std::uint8_t Code,
                         const std::string& Model)
    : TCoil(Maker, TubeCode, Code, Model) {
    Caption = "Refrigerant Coil";
    FluidDPLimit = 80;
}

// A refrigerant coil computes nothing before it has a state with a fluid; asking anyway is a
// fault of the caller, reported instead of followed into a null reference.
static TRefrigState& StateOf(TRefrigState* state) {
    if (state == nullptr) throw EVelkoError("The coil has no refrigerant state");
    return *state;
}

static const TRefrigFluid& FluidOf(TRefrigState* state) {
    const TRefrigState& s = StateOf(state);
    if (s.Fluid == nullptr) throw EVelkoError("The coil has no refrigerant");
    return *s.Fluid;
}

double TRefrigCoil::FluidPressureDrop() {
    const TRefrigFluid& f = FluidOf(State);
    // Everything the drop reads, the tube's side included (the fields of its tube-side record
    // that take part, and those whose checks could fault).
    const TModelRec& rec = Tube->Rec();
    auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    const std::array<std::uint64_t, 13> key = {
        bits(rec.ID),           bits(rec.Circ),   bits(Tube->TubeCount()), bits(rec.fLength),
        bits(Tube->InsideArea()), bits(rec.Sx),   bits(rec.Sy),            bits(State->RefRatio),
        bits(f.m),              bits(f.ro),       bits(f.mu),              bits(State->FPhase),
        bits(FluidDPFactor)};
    if (FLastDrop.Valid && FLastDrop.Key == key) {
        State->Vr = FLastDrop.Vr;
        return FLastDrop.Drop;
    }
    FLastDrop.Valid = false;
    TTubeSideRec tube;
    Tube->TubeSide(tube);
    const double G = fp::Div(State->RefRatio * f.m, tube.FlowArea);
    State->Vr = fp::Div(G, f.ro);
    const double Re = fp::Div(tube.ID * G, f.mu);
    const std::uint64_t ReBits = std::bit_cast<std::uint64_t>(Re);
    const std::uint64_t DBits = std::bit_cast<std::uint64_t>(tube.ID);
    if (!FTubeFriction.Valid || FTubeFriction.Re != ReBits || FTubeFriction.D != DBits) {
        int regime = 0;
        FTubeFriction.Valid = false;
        FTubeFriction.f = FrictionFactor(false, Re, tube.ID, RefrigPipeRoughness, 0.02, regime);
        FTubeFriction.Re = ReBits;
        FTubeFriction.D = DBits;
        FTubeFriction.Valid = true;
    }
    const double ff = FTubeFriction.f;
    const double drop = 0.0005 * State->FPhase * FluidDPFactor * f.ro * ff * tube.EqLength *
                        State->Vr * fp::Div(State->Vr, tube.ID);
    FLastDrop = {key, State->Vr, drop, true};
    return drop;
}

int TRefrigCoil::ConnectionSize() {
    return -1;
}

void TRefrigCoil::ReadFromXML(TXMLFile& doc, TXMLNode node) {
    TCoil::ReadFromXML(doc, node);
    StateOf(State).ReadFromXML(doc, node);
}

void TRefrigCoil::WriteToXML(TXMLFile& doc, TXMLNode node) {
    TCoil::WriteToXML(doc, node);
    StateOf(State).WriteToXML(doc, node);
    TXMLNode child;
    doc.WriteFloat(node, "refrig_dp", child, true, "%0.3f", FluidPressureDrop());
    doc.SetAttr(child, "units", "kPa");
}

// ---------------------------------------------------------------------------------------------
// Reports

void TRefrigCoil::WriteStateReport(TRichReport& report) {
    const TRefrigFluid& f = FluidOf(State);
    AddReportLine(report, "");
    AddReportLine(report, "Refrigerant (" + f.GetDescription() + ")", fsBold);
    AddReportLine(report, FormatUnitValue("Temperature\t%s\t%s", UnitCat("ref", "t"), false,
                                          f.GetTemperature()));
    AddReportLine(
        report, FormatUnitValue("Abs. Press\t%s\t%s", UnitCat("ref", "p"), false, f.GetPressure()));
    AddReportLine(report, FormatUnitValue("Density\t%s\t%s", UnitCat("ref", "rho"), false, f.ro));
    AddReportLine(report, FormatUnitValue("Enthalpy Change\t%s\t%s", UnitCat("ref", "h"), false,
                                          f.EnthalpyChange));
    AddReportLine(report,
                  FormatUnitValue("Mass Flow\t%s\t%s", UnitCat("ref", "mass_flow"), false, f.m));
}

void TRefrigCoil::WriteReport(TRichReport& report) {
    TCoil::WriteReport(report);
    WriteStateReport(report);
    TTubeSideRec tube;
    Tube->TubeSide(tube);
    const double dp = FluidPressureDrop();
    AddReportLine(report, "dP Rate\t" + UnitValueText(UnitCat("ref", "dp_rate"), true, "\t", false,
                                                      fp::Div(dp, tube.EqLength)));
    AddReportLine(report,
                  "Press Drop\t" + UnitValueText(UnitCat("ref", "dp"), true, "\t", false, dp));
    // "No size fits" is the marker -1 in every unit: converting it (to "-0.0394 inch") would
    // pass it off as a length.
    const int connection = ConnectionSize();
    UnitRec& pipe = UnitCat("hex", "pipe_conn");
    if (connection < 0) {
        RefreshUnitRec(pipe);
        AddReportLine(report, "Pipe Conn\t-1\t" + pipe.Symbol);
    } else
        AddReportLine(report, "Pipe Conn\t" + UnitValueText(pipe, true, "\t", false, connection));
}

void TRefrigCoil::WriteDiagnostics(TRichReport& report) {
    TCoil::WriteDiagnostics(report);
    const TRefrigFluid& f = FluidOf(State);
    AddReportLine(report, "Refrigerant (" + RefrigLib().GetRNumber() + ") Duty", fsBold);
    AddReportLine(report,
                  FormatUnitValue("Sub-cooling = %s %s", UnitCat("ref", "dt"), false, State->sc));
    AddReportLine(report, FormatUnitValue("Mass flow = %s %s (approx)", UnitCat("ref", "mass_flow"),
                                          false, f.m));
    AddReportLine(report, FormatUnitValue("Mass flux = %s %s (approx)", UnitCat("ref", "mass_flux"),
                                          false, f.ro * State->Vr));
    AddReportLine(report,
                  FormatUnitValue("Velocity = %s %s", UnitCat("ref", "v"), false, State->Vr));
    AddReportLine(report, "Qt = mr x dh");
    AddReportLine(report, FormatUnitValue("   = %s %s", UnitCat("hex", "duty"), false,
                                          f.m * f.EnthalpyChange));
    AddReportLine(report, "");
}

std::string TRefrigCoil::StateCSVRows() {
    const TRefrigFluid& f = FluidOf(State);
    std::string rows = "Refrigerant," + RefrigLib().GetRNumber();
    rows += "\r\n" +
            FormatUnitValue("Temperature,%s,%s", UnitCat("ref", "t"), false, f.GetTemperature());
    rows += "\r\n" + FormatUnitValue("Pressure,%s,%s", UnitCat("ref", "p"), false, f.GetPressure());
    return rows;
}

std::string TRefrigCoil::GetCSVRows() {
    std::string rows = TCoil::GetCSVRows();
    rows += "\r\n" + StateCSVRows();
    rows += "\r\nRefrigDP," +
            UnitValueText(UnitCat("ref", "dp"), true, ",", false, FluidPressureDrop());
    return rows;
}

} // namespace velko
