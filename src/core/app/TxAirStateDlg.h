#pragma once
// The moist-air state editor as a component: holds a state (Pressure and the "db/wb" Temperature
// text), opens the editor window on it with Execute and hands the edited state back.

#include <functional>
#include <memory>
#include <string>

#include "app/TxAirConDlg.h"
#include "app/TxAirStateBox.h"

namespace velko {

class TAirStateDlg : public TAirConDlg {
public:
    TAirStateDlg(std::string name, std::string programBaseName, bool useSettings);
    ~TAirStateDlg() override;

    bool EditPressure = true;
    std::string TemperatureText = "25/17";

    double Pressure() const { return OwnPoint->AirRec.pa; }
    // The state at pressure p with the last temperature text.
    void SetPressure(double p);
    // "%0.1f/%0.1f" of the state.
    std::string Temperature() const;
    // The state from a "db/wb" text at the current pressure; a text that does not read gives
    // "24/17".
    void SetTemperature(const std::string& text);

    // Shows the window: modally it answers the window's result (1 accepted, 2 cancelled) once the
    // window has closed; otherwise the window stays open and the answer is 0. The view must call
    // the box's Activate on showing it and its Close when it closes.
    std::function<int(TAirStateBox& box)> ShowWindow;
    // Handed to every window the dialog opens.
    TDesignServices Services;
    IUserPrompt* Prompt = nullptr;
    std::string ProgramFolder, CommonFolder;

    // Opens the editor on point (nullptr: the own point) at (left, top); -99 = not given.
    int Execute(TPsyPoint* point, int left, int top);
    // The window a non-modal Execute left open, if any.
    TAirStateBox* Box() const { return box_.get(); }

private:
    std::unique_ptr<TAirStateBox> box_;
};

// The design window's use of its "OnCoilDlg": the on-coil air at the site pressure, the Name and
// Pressure rows read-only, shown modally at the mouse. On 1 airText holds the edited state.
int EditOnCoilAir(TAirStateDlg& dlg, double pressure, std::string& airText);

} // namespace velko
