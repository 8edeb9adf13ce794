#pragma once
// A technical window that is a document window for one heat-exchanger model: the Modified /
// Solved / Saved flags with their status texts, Open / Save / Copy / Solve / View, the design
// document, the report text and the Metric / Imperial switch.

#include "app/TxTechForm.h"
#include "files/TxXMLFile.h"
#include "report/TxReport.h"

#include <functional>
#include <memory>
#include <string>

namespace velko {

class TCustomHeatExchanger;

// The status texts.
inline constexpr const char* kStatusReady = "Ready...";
inline constexpr const char* kStatusModified = "Modified";
inline constexpr const char* kStatusSolved = "Solved...";
inline constexpr const char* kStatusNotSolved = "Not Solved";
inline constexpr const char* kStatusDataError = "Data Error...";

// The document messages.
inline constexpr const char* kInvalidFileFormat = "Invalid file format...";
inline constexpr const char* kErrorReadingFile = "Error reading file...";

class TCustomHeatXForm : public TTechForm {
public:
    // programBaseName: the executable's name without extension (settings key, document
    // "program" attribute). useSettings: read the stored settings at creation and write them at
    // close; without it the window starts on first-run defaults and never touches the store.
    TCustomHeatXForm(std::string programBaseName, bool useSettings);
    ~TCustomHeatXForm() override = default;

    // --- flags
    void SetModified(bool flag);
    void SetSaved(bool flag);
    void SetSolved(bool flag);
    void SetFileName(const std::string& name);
    bool Modified() const { return FModified; }
    bool Saved() const { return FSaved; }
    bool Solved() const { return FSolved; }
    const std::string& FileName() const { return FFileName; }

    // --- documents
    // True when the document may be closed (asks to save a named, unsaved one).
    bool CanCloseDocument();
    // Writes the document; throws EFileError when it cannot be written (flags then unchanged).
    virtual bool SaveToFile(const std::string& name);
    // Reads a document; false when nothing was loaded (missing file, wrong format, read error).
    virtual bool LoadFile(const std::string& name);
    // Why the last LoadFile found the document unreadable ("" when it did not say).
    std::string LastLoadError;
    virtual bool CheckDocRoot(TXMLFile& xml);
    // The commands.
    void OpenClick();
    void SaveClick();
    void CopyClick();
    void ViewClick();
    void Diagnostics1Click();
    // Metric / Imperial menu items.
    void Metric1Click();
    void Imperial1Click();

    // --- framework slots
    virtual void RestoreWindow() {}
    virtual void SaveWindow() {}
    virtual void Help() {}
    virtual void LoadUnits() = 0;
    virtual void SaveUnits() = 0;
    virtual void ReadRowUnits() = 0;
    virtual void ResetUnitsFromSystem() = 0;
    virtual void Solve();
    virtual void RefreshRows() = 0;
    virtual void UnitsChanged();

    // First activation: the start-up document, the report, the rows.
    virtual void FormActivate();
    // Close query: commit the edit and ask about an unsaved document.
    bool FormCloseQuery();
    virtual void FormClose();

    // Rebuilds the report text.
    void RefreshReport();
    // The same for callers outside Solve: a report that fails shows "Data Error..." in panel 1.
    void SafeRefreshReport();
    // The report window's text and the text viewer's.
    TRichReport& Report() { return FReportForm; }
    TRichReport& Viewer() { return FViewer; }

    const std::string& ProgramBaseName() const { return FProgramBaseName; }
    // "Software\Orvantis\" + program base name.
    std::string SettingsKey() const;
    bool UseSettings() const { return FUseSettings; }
    std::string DocumentFolder() const { return FDocumentFolder; }
    // Setup of both document dialogs.
    TFileDialogSetup DialogSetup() const;

    // The program's file version, e.g. "1.0.0.0".
    std::string FileVersion;
    // Window caption: product name and file version ("Velko 1.0.0.0").
    std::string WindowCaption;
    std::string FFooter;
    std::string FFileExt;
    std::string FLegacyHeader;
    std::string FProductName;
    std::function<void()> FOnChange;
    std::function<void(int row)> FOnUnitChange;

protected:
    TCustomHeatExchanger* FModel = nullptr; // set by the descendant
    std::string FProgramBaseName;
    bool FUseSettings = true;
    bool FFirstShow = true;
    std::string FFileName;
    std::string FCommonDir;
    std::string FDocumentFolder;
    std::string FDialogFolder;
    bool FSaved = true;
    bool FSolved = false;
    bool FModified = false;
    TRichReport FReportForm;
    TRichReport FViewer;

    // Lines a descendant adds below the report: after a solved report's footer, or after "Not
    // Solved" (the design's check findings; Solved() tells which).
    virtual void WriteReportExtras(TRichReport&) {}
    // Reads the model's part of an XML document / a legacy stream (after the file properties).
    virtual void ReadDocument(TXMLFile& xml, TXMLNode root);
    virtual void WriteDocument(TXMLFile& xml, TXMLNode root);
    // Runs after a document of either format was read into the model: throws (EReadError) when
    // the model now holds values no design can have, so the load reports "Error reading file...".
    virtual void CheckLoadedDocument() {}

    // The open design kept in memory while a document loads (see LoadFile).
    struct TDesignSnapshot {
        std::unique_ptr<TXMLFile> xml;
        TXMLNode root;
    };
    TDesignSnapshot TakeSnapshot();
    void RestoreSnapshot(TDesignSnapshot& snapshot);
    // Legacy binary document; false when it was not read.
    bool LoadLegacyFile(const std::string& name);
};

} // namespace velko
