#include "app/TxCustomHeatXDlg.h"

#include "app/TxPropertiesDlg.h"
#include "files/TxErrors.h"
#include "files/TxFiler.h"
#include "files/TxFolders.h"
#include "files/TxFormat.h"
#include "files/TxIniFiles.h"
#include "files/TxUserPrompt.h"
#include "model/TxHeatX.h"
#include "units/TxSetUnitsForm.h"

#include "VelkoVersion.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace velko {

namespace fs = std::filesystem;

static std::string FolderOf(const std::string& name) {
    const fs::path parent = fs::path(name).parent_path();
    if (parent.empty()) return std::string();
    std::string folder = parent.string();
    if (folder.back() != '/') folder += '/';
    return folder;
}

TCustomHeatXForm::TCustomHeatXForm(std::string programBaseName, bool useSettings)
    : FProgramBaseName(std::move(programBaseName)), FUseSettings(useSettings) {
    try {
        FCommonDir = Folders().CommonFolder;
    } catch (const std::exception&) {
        // Without a home folder there is no common folder either; help pages are then missing.
        FCommonDir.clear();
    }
    FileVersion = VELKO_FILE_VERSION;
    WindowCaption = std::string(VELKO_PRODUCT_NAME) + " " + FileVersion;
    // The application title and the file version.
    FFooter = "Velko " + FileVersion;
    OnOpen = [this] { OpenClick(); };
    OnSave = [this] { SaveClick(); };
    OnCopy = [this] { CopyClick(); };
    OnView = [this] { ViewClick(); };
    OnSolve = [this] { Solve(); };
    OnHelp = [this] { Help(); };
    FReportForm.SetTabs(HeatXReportTabs);
    FViewer.SetTabs(ViewerTabs);
    SetSaved(true);
    SetSolved(false);
}

std::string TCustomHeatXForm::SettingsKey() const {
    return "Software\\Orvantis\\" + FProgramBaseName;
}

// ----------------------------------------------------------------------------------------------
// Flags

void TCustomHeatXForm::SetModified(bool flag) {
    FModified = flag;
    if (!flag) {
        SetStatusText(0, kStatusReady);
        return;
    }
    SetStatusText(0, kStatusModified);
    SetSolved(false);
    SetSaved(false);
}

void TCustomHeatXForm::SetSaved(bool flag) {
    FSaved = flag;
    if (flag) SetModified(false);
}

void TCustomHeatXForm::SetSolved(bool flag) {
    FSolved = flag;
    SetStatusText(1, flag ? kStatusSolved : kStatusNotSolved);
}

void TCustomHeatXForm::SetFileName(const std::string& name) {
    FFileName = name;
    SetStatusText(2, fs::path(name).filename().string());
}

// ----------------------------------------------------------------------------------------------
// Documents

bool TCustomHeatXForm::CanCloseDocument() {
    if (FSaved || FFileName.empty()) return true;
    const TPromptResult answer =
        UserPrompt().Ask(TPromptKind::Confirmation, FProductName,
                         FFileName + " not saved.\rSave now?", TPromptButtons::YesNoCancel);
    if (answer == TPromptResult::Cancel) return false;
    if (answer != TPromptResult::Yes) return true;
    try {
        return SaveToFile(FFileName);
    } catch (const std::exception& e) {
        // A document that could not be saved must not be closed.
        UserPrompt().Message(e.what(), TPromptKind::Error);
        return false;
    }
}

bool TCustomHeatXForm::SaveToFile(const std::string& name) {
    {
        // A fresh document: nothing of an existing file survives. Any failure before the file is
        // written leaves the file on disk as it was.
        TXMLFile xml;
        xml.FileName = name;
        TXMLNode root;
        xml.NewDocument("datafile", FProgramBaseName, root, "1.0.0.0");
        FileProperties().WriteXML(xml, root);
        WriteDocument(xml, root);
        xml.SaveDocument();
    }
    SetSaved(true);
    SetFileName(name);
    return true;
}

void TCustomHeatXForm::WriteDocument(TXMLFile& xml, TXMLNode root) {
    if (FModel) FModel->WriteToXML(xml, root);
}

void TCustomHeatXForm::ReadDocument(TXMLFile& xml, TXMLNode root) {
    if (FModel) FModel->ReadFromXML(xml, root);
}

// A document that fails part-way must not leave the open design half-replaced by it (a design
// that then can neither be solved nor saved): the design is written into a document in memory
// before a load and read back from it when the load fails.
TCustomHeatXForm::TDesignSnapshot TCustomHeatXForm::TakeSnapshot() {
    TDesignSnapshot snapshot;
    try {
        snapshot.xml = std::make_unique<TXMLFile>();
        snapshot.xml->NewDocument("datafile", FProgramBaseName, snapshot.root, "1.0.0.0");
        FileProperties().WriteXML(*snapshot.xml, snapshot.root);
        WriteDocument(*snapshot.xml, snapshot.root);
    } catch (const std::exception&) {
        // A design that cannot be written has nothing worth keeping.
        snapshot.xml.reset();
    }
    return snapshot;
}

void TCustomHeatXForm::RestoreSnapshot(TDesignSnapshot& snapshot) {
    if (!snapshot.xml) return;
    try {
        FileProperties().ReadXML(*snapshot.xml, snapshot.root);
        ReadDocument(*snapshot.xml, snapshot.root);
    } catch (const std::exception&) {
        // The snapshot was written from this design a moment ago; nothing better is left.
    }
}

bool TCustomHeatXForm::CheckDocRoot(TXMLFile& xml) {
    return xml.CheckRoot("datafile", FProgramBaseName);
}

bool TCustomHeatXForm::LoadLegacyFile(const std::string& name) {
    std::string bytes;
    // Regular files only: a pipe or a device would block or never end.
    if (!ReadFileBytes(name, bytes)) {
        UserPrompt().Message(kErrorReadingFile, TPromptKind::Error);
        return false;
    }
    TValueReader reader(std::string_view{bytes});
    std::string header;
    try {
        header = reader.ReadString();
    } catch (const std::exception&) {
        header.clear();
    }
    if (FLegacyHeader.empty() || header != FLegacyHeader) {
        UserPrompt().Message(kInvalidFileFormat, TPromptKind::Error);
        return false;
    }
    TDesignSnapshot snapshot = TakeSnapshot();
    try {
        FileProperties().ReadStream(reader);
        if (FModel) FModel->ReadFromStream(reader);
        CheckLoadedDocument();
    } catch (const std::exception& e) {
        LastLoadError = e.what();
        RestoreSnapshot(snapshot);
        UserPrompt().Message(kErrorReadingFile, TPromptKind::Error);
        return false;
    }
    return true;
}

bool TCustomHeatXForm::LoadFile(const std::string& name) {
    LastLoadError.clear();
    std::error_code ec;
    if (name.empty() || !fs::is_regular_file(name, ec)) return false;
    {
        TXMLNode root;
        TXMLFile xml(name, root, false);
        if (xml.ReadStatus == TXMLFile::rsLoadFailed) {
            if (!LoadLegacyFile(name)) return false;
        } else if (!CheckDocRoot(xml)) {
            UserPrompt().Message(kInvalidFileFormat, TPromptKind::Error);
            return false;
        } else {
            TDesignSnapshot snapshot = TakeSnapshot();
            try {
                FileProperties().ReadXML(xml, root);
                ReadDocument(xml, root);
                CheckLoadedDocument();
            } catch (const std::exception& e) {
                LastLoadError = e.what();
                RestoreSnapshot(snapshot);
                UserPrompt().Message(kErrorReadingFile, TPromptKind::Error);
                return false;
            }
        }
    }
    SetSaved(true);
    SetSolved(false);
    RefreshRows();
    SafeRefreshReport();
    SetFileName(name);
    return true;
}

TFileDialogSetup TCustomHeatXForm::DialogSetup() const {
    TFileDialogSetup setup;
    setup.DefaultExt = FFileExt;
    setup.Filter = FProductName + " Data File (*" + FFileExt + ")|*" + FFileExt;
    setup.InitialFolder = FDialogFolder;
    setup.FileName = FFileName;
    return setup;
}

void TCustomHeatXForm::OpenClick() {
    CommitEdit();
    if (!CanCloseDocument()) return;
    std::string name;
    if (!Services.FileDialogs || !Services.FileDialogs->PickOpenFile(DialogSetup(), name)) return;
    FDialogFolder = FolderOf(name);
    LoadFile(name);
}

void TCustomHeatXForm::SaveClick() {
    CommitEdit();
    std::string name;
    if (!Services.FileDialogs || !Services.FileDialogs->PickSaveFile(DialogSetup(), name)) return;
    std::error_code ec;
    if (fs::exists(name, ec)) {
        const TPromptResult answer =
            UserPrompt().Ask(TPromptKind::Confirmation, FProductName,
                             Format("OK to overwrite %s ?", name), TPromptButtons::YesNoCancel);
        if (answer != TPromptResult::Yes) return;
    }
    FDialogFolder = FolderOf(name);
    try {
        SaveToFile(name);
    } catch (const std::exception& e) {
        UserPrompt().Message(e.what(), TPromptKind::Error);
    }
}

void TCustomHeatXForm::CopyClick() {
    if (!FModel || !Services.Clipboard) return;
    try {
        Services.Clipboard->SetText(FModel->GetCSVRows());
    } catch (const std::exception&) {
        SetStatusText(1, kStatusDataError);
    }
}

void TCustomHeatXForm::ViewClick() {
    if (!FSolved) SafeRefreshReport();
    if (Services.Windows) Services.Windows->SetReportVisible(!Services.Windows->IsReportVisible());
}

void TCustomHeatXForm::Diagnostics1Click() {
    if (!FSolved) Solve();
    FViewer.Clear();
    try {
        if (FModel) FModel->WriteDiagnostics(FViewer);
    } catch (const std::exception&) {
        SetStatusText(1, kStatusDataError);
    }
    if (Services.Windows) Services.Windows->ShowViewer(FViewer);
}

void TCustomHeatXForm::Metric1Click() {
    SetMetricUnits();
    UnitsChanged();
}

void TCustomHeatXForm::Imperial1Click() {
    SetImperialUnits();
    UnitsChanged();
}

void TCustomHeatXForm::UnitsChanged() {
    ResetUnitsFromSystem();
    ApplyPreferredUnits(Grid);
    ReadRowUnits();
    SafeRefreshReport();
}

// ----------------------------------------------------------------------------------------------
// Solve and report

void TCustomHeatXForm::Solve() {
    CommitEdit();
    try {
        if (FModel) {
            FModel->Solve();
            if (FModel->Status == ssNone) SetSolved(true);
        }
        RefreshRows();
        RefreshReport();
    } catch (const std::exception&) {
        SetSolved(false);
        SetStatusText(1, kStatusDataError);
    }
}

void TCustomHeatXForm::RefreshReport() {
    FReportForm.ReadOnly = false;
    FReportForm.Clear();
    try {
        if (FSolved && FModel) {
            FModel->WriteReport(FReportForm);
            AddReportLine(FReportForm, "");
            AddReportLine(FReportForm, FFooter, fsItalic);
            WriteReportExtras(FReportForm);
        } else {
            AddReportLine(FReportForm, "Not Solved");
            WriteReportExtras(FReportForm);
        }
    } catch (...) {
        // The user never edits the report, not even one its model failed to finish.
        FReportForm.ReadOnly = true;
        throw;
    }
    FReportForm.ReadOnly = true;
}

void TCustomHeatXForm::SafeRefreshReport() {
    try {
        RefreshReport();
    } catch (const std::exception&) {
        FReportForm.ReadOnly = true;
        SetStatusText(1, kStatusDataError);
    }
}

// ----------------------------------------------------------------------------------------------
// Life cycle

void TCustomHeatXForm::FormActivate() {
    if (!FFirstShow) return;
    LoadFile(FFileName);
    FFirstShow = false;
    RefreshRows();
}

bool TCustomHeatXForm::FormCloseQuery() {
    CommitEdit();
    return CanCloseDocument();
}

void TCustomHeatXForm::FormClose() {
    SaveWindow();
    SaveUnits();
}

} // namespace velko
