#pragma once
// The refrigeration cycle around a refrigerant coil: evaporating and condensing temperatures,
// suction superheat, liquid sub-cooling and compressor isentropic efficiency. It turns a coil
// duty into the refrigerant mass flow of its fluid.

#include "files/TxXMLFile.h"

#include <cstdint>

namespace velko {

class TRefrigFluid;
class TCondensingRefrig;

class TRefrigState {
public:
    TRefrigState() = default;
    virtual ~TRefrigState() = default;

    TRefrigState(const TRefrigState&) = delete;
    TRefrigState& operator=(const TRefrigState&) = delete;

    // Abstract here (EAbstractError).
    virtual double GetCondensingTemp() const;
    virtual double GetEvaporatingTemp() const;
    virtual void SetCondensingTemp(double T);
    virtual void SetEvaporatingTemp(double T);
    // Q in kW.
    virtual void SetDuty(double Q);
    // The element "refstate" of node; without it nothing changes.
    virtual void ReadFromXML(TXMLFile& doc, TXMLNode node);
    virtual void WriteToXML(TXMLFile& doc, TXMLNode node) const;

    TRefrigFluid* Fluid = nullptr; // not owned
    double Vr = 0;                 // m/s, last refrigerant velocity of the coil
    double FPhase = 10;            // two-phase multiplier of the tube pressure drop
    double RefRatio = 1;           // multiplier on the mass flow in the tube pressure drop
    double sh = 7.5;               // suction superheat, K
    double sc = 5;                 // liquid sub-cooling, K
    double Ie = 0.7;               // compressor isentropic efficiency
};

class TCondRefrigState : public TRefrigState {
public:
    TCondRefrigState() = default;

    double GetCondensingTemp() const override;
    double GetEvaporatingTemp() const override;
    void SetCondensingTemp(double T) override;
    void SetEvaporatingTemp(double T) override;
    // Sets CondFluid's EnthalpyChange (kJ/kg) and mass flow m = |Q / EnthalpyChange| (kg/s).
    void SetDuty(double Q) override;

    double te = 5.5;                        // evaporating temperature, °C
    TCondensingRefrig* CondFluid = nullptr; // not owned

private:
    // What the suction side alone decides (its pressure, its superheated volume and enthalpy),
    // by the library record's generation and the bits of te and the suction temperature: a
    // design's ratings share them, only the condensing temperature moves.
    struct TSuctionMemo {
        std::uint64_t Generation = 0, te = 0, Ts = 0;
        double Pe = 0, vs = 0, h1 = 0;
        bool Valid = false;
    };
    TSuctionMemo FSuction;
};

} // namespace velko
