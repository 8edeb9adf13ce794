#pragma once
// The automation object: other programs drive the condenser design through these members. The
// object owns no model: every member reads or writes the design's one coil, so all objects see
// the same model. Values are in base units (°C, m³/s, m/s, kg/s, kW). Setters change the model
// only: they neither mark the design modified, nor refresh its rows, nor solve. A member that
// fails throws an EVelkoError (or another std::exception) whose message the binding hands on to
// the client; what the member changed before the failure stays. A number that is not finite is
// refused with EMathError, and a model text that is no coil with EConvertError, before either
// reaches the model. DBon keeps the air's moisture content, WBon its dry bulb; a value that gives
// no air state is refused and the air stays as it was.

#include <array>
#include <cstdint>
#include <string>

namespace velko {

class TVelkoForm;

// Identifiers of the automation interface.
inline constexpr const char* kVelkoLibraryId = "{FC57F780-B438-11D6-A18A-160925040001}";
inline constexpr const char* kIVelkoCoilId = "{FC57F785-B438-11D6-A18A-160925040001}";
inline constexpr const char* kVelkoCoilClassId = "{FC57F787-B438-11D6-A18A-160925040001}";
inline constexpr const char* kVelkoCoilProgId = "Velko.VelkoCoil";

enum class TMemberKind { GetPut, Get, Method };
struct TMemberInfo {
    int DispId;
    const char* Name;
    TMemberKind Kind;
    const char* Type; // "string", "double", "int32"
};
inline constexpr std::array<TMemberInfo, 13> VelkoCoilMembers = {{
    {1, "Model", TMemberKind::GetPut, "string"},
    {2, "DBon", TMemberKind::GetPut, "double"},
    {3, "InletAirflow", TMemberKind::GetPut, "double"},
    {4, "AirFaceVelocity", TMemberKind::GetPut, "double"},
    {5, "CondTemp", TMemberKind::GetPut, "double"},
    {6, "AirMassflow", TMemberKind::GetPut, "double"},
    {7, "Solve", TMemberKind::Method, "double"},
    {8, "Qt", TMemberKind::Get, "double"},
    {9, "Qs", TMemberKind::Get, "double"},
    {10, "DBo", TMemberKind::Get, "double"},
    {11, "WBo", TMemberKind::Get, "double"},
    {12, "CalcState", TMemberKind::Get, "int32"},
    {201, "WBon", TMemberKind::GetPut, "double"},
}};

class TVelkoCoil {
public:
    explicit TVelkoCoil(TVelkoForm& design) : FDesign(&design) {}

    std::string GetModel() const;
    void SetModel(const std::string& value);
    double GetDBon() const;
    void SetDBon(double value);
    double GetWBon() const;
    void SetWBon(double value);
    double GetInletAirflow() const;
    void SetInletAirflow(double value);
    double GetAirFaceVelocity() const;
    void SetAirFaceVelocity(double value);
    double GetCondTemp() const;
    void SetCondTemp(double value);
    double GetAirMassflow() const;
    void SetAirMassflow(double value);
    // Runs the design's Solve and answers the coil's total duty afterwards.
    double Solve();
    double GetQt() const;
    double GetQs() const;
    double GetDBo() const;
    double GetWBo() const;
    std::int32_t GetCalcState() const;

private:
    TVelkoForm* FDesign;
};

} // namespace velko
