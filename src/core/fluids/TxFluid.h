#pragma once
// The fluid on one side of a heat exchanger: a state with temperatures, pressure, mass flow and
// the transport properties the heat-transfer correlations need. For the condenser the one concrete
// fluid is TCondensingRefrig, whose refrigerant is the refrigerant library's held refrigerant.
//
// Units: temperatures °C, pressure Pa, mass flow kg/s, density kg/m³, specific heat kJ/(kg·K),
// viscosity Pa·s, conductivity kW/(m·K), latent heat kJ/kg, vapour volume m³/kg.

#include <cstdint>
#include <string>

#include "files/TxXMLFile.h"

namespace velko {

class TValueReader;
class TValueWriter;

class TFluid {
public:
    TFluid(const std::string& Caption, double m, double tfi, double tfo);
    virtual ~TFluid() = default;

    TFluid(const TFluid&) = delete;
    TFluid& operator=(const TFluid&) = delete;

    virtual double GetTemperature() const;
    // t := T, tfo := 2·T - tfi, then UpdateProperties.
    virtual void SetTemperature(double T);
    // Abstract here (EAbstractError).
    virtual std::string GetDescription() const;
    virtual std::string GetDisplayName() const;
    virtual std::string GetNote() const;
    virtual void SetPressure(double P);
    virtual double GetPressure() const;
    // Abstract here (EAbstractError).
    virtual void UpdateProperties();
    // Binary value stream; reading stores the values without updating the properties.
    virtual void ReadStream(TValueReader& reader);
    virtual void WriteStream(TValueWriter& writer) const;
    // Design-document elements below node; every element read defaults to the current value.
    virtual void ReadXml(TXMLFile& doc, TXMLNode node);
    virtual void WriteXml(TXMLFile& doc, TXMLNode node) const;

    double Pf = 0;
    double t = 0;
    double tfi = 0;
    double tfo = 0;
    std::string Caption;
    double m = 0;
    double ro = 0;
    double Cp = 0;
    double mu = 0;
    double Ko = 0;
    double Pr = 0;
    // Kept and persisted for the documents' sake; no calculation reads them.
    bool UserProps = false;
    double UserRo = 983.3;
    double UserCp = 4.185;
    double UserMu = 0.000463;
    double UserKo = 0.000653;
};

class TPhaseChangeFluid : public TFluid {
public:
    TPhaseChangeFluid(const std::string& Caption, double m, double tfi, double tfo);

    void ReadStream(TValueReader& reader) override;
    void WriteStream(TValueWriter& writer) const override;
    void ReadXml(TXMLFile& doc, TXMLNode node) override;
    void WriteXml(TXMLFile& doc, TXMLNode node) const override;

    double Flux = 10;
    double EnthalpyChange = 0; // kJ/kg, set by the refrigerant state; not persisted
    double hfg = 0;
    double vv = 0;
    double mug = 0;
};

class TRefrigFluid : public TPhaseChangeFluid {
public:
    // The temperature given here does not survive: construction passes through SetPressure(5.0)
    // of the refrigerant held at that moment. Creators set the temperature afterwards.
    TRefrigFluid(const std::string& Caption, double T, const std::string& RefrigerantName);

    // t := tfi := tfo := T, then UpdateProperties.
    void SetTemperature(double T) override;
    // SetTemperature(SatTemperature(P)).
    void SetPressure(double P) override;
    // SatPressure(t) inside (MinPropertyTemperature, CriticalTemperature), else SatPressure(20).
    double GetPressure() const override;
    // Saturated properties at t clamped to the library's property range.
    void UpdateProperties() override;
    // A hint that the properties at T of the refrigerant held now are asked for soon: their
    // kept record, if any, is fetched into the cache. Changes nothing.
    void PrefetchProperties(double T) const;
    void ReadStream(TValueReader& reader) override;
    void WriteStream(TValueWriter& writer) const override;
    void ReadXml(TXMLFile& doc, TXMLNode node) override;
    void WriteXml(TXMLFile& doc, TXMLNode node) const override;

    std::string GetRefrigerant() const;
    // The three setters select in the library and set Caption to the held RNumber; they do not
    // update the properties.
    void SetRefrigerant(const std::string& Name);
    void SetRefrigerantIndex(int Index);
    int RefrigerantIndex() const;

private:
    // The properties of the last update, by the library record (its generation) and the bits of
    // the temperature they are for: a design sets its condensing temperature and then rates,
    // and both update.
    struct TPropertyMemo {
        std::uint64_t Generation = 0, T = 0;
        double Cp = 0, ro = 0, Ko = 0, mu = 0, mug = 0, vv = 0, hfg = 0, Pr = 0;
        bool Valid = false;
    };
    TPropertyMemo FProperties;
};

// The saturated properties of a refrigerant fluid's last update on this thread, as the library
// gives them (J/kg, m³/kg, Pa·s, W/(m·K)), for another reader of the same properties (the data
// check): nullptr unless that update was for the library's record held now and for temperature
// T bit for bit.
struct TSaturatedProperties {
    double LiquidVolume, LiquidViscosity, LiquidConductivity, VapourEnthalpy, LiquidEnthalpy,
        VapourVolume;
};
class TRefrigLib;
const TSaturatedProperties* LastSaturatedProperties(const TRefrigLib& lib, double T);

class TCondensingRefrig : public TRefrigFluid {
public:
    TCondensingRefrig(const std::string& Caption, double T, const std::string& RefrigerantName);

    // "Condensing %s" with the held refrigerant.
    std::string GetDescription() const override;
    void ReadStream(TValueReader& reader) override;
    void WriteStream(TValueWriter& writer) const override;
    // Inside the element "condrefrig" of node; a missing element changes nothing.
    void ReadXml(TXMLFile& doc, TXMLNode node) override;
    void WriteXml(TXMLFile& doc, TXMLNode node) const override;

    double CondRate = 0;
};

} // namespace velko
