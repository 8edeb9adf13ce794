#pragma once
// The window half of an air-item editor: a technical form showing one item, opened by its
// dialog component (TAirConDlg). The state files, the rows and the commands are the descendant's.

#include <string>

#include "app/TxTechForm.h"
#include "files/TxUserPrompt.h"
#include "psychro/TxPsyPoint.h"

namespace velko {

class TAirConDlg;

class TAirConBox : public TTechForm {
public:
    TAirConBox() = default;
    ~TAirConBox() override;

    std::string Caption = "Moist Air State";
    TAirconItem* Item = nullptr;
    TAirConDlg* Dlg = nullptr;
    bool IsModal = false;
    TEditAirconItemEvent OnEditAirconItem;
    std::string StateFileName;
    // The window's placement; the view reports it before closing.
    TWindowRect Bounds{-99, -99, 235, 259};
    bool StayOnTop = true;
    // 0 while open; 1 accepted, 2 cancelled once the window closes.
    int ModalResult = 0;
    // Where the view should put the window's messages ("Error reading file ...").
    IUserPrompt* Prompt = nullptr;
    // Folders for the file dialogs and the help page (each ending with "/").
    std::string ProgramFolder, CommonFolder;

    virtual void LoadStateFile() = 0;
    virtual void SaveStateFile() = 0;
    virtual void ShowValues() = 0;
    virtual void InitCommands() = 0;

protected:
    void RaiseEdit() {
        if (OnEditAirconItem) OnEditAirconItem(Item);
    }
};

} // namespace velko
