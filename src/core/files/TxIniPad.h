#pragma once
// The logic of the INI file editor: the file it edits, the modified and saved flags, the caption
// and status texts, loading and saving with the file's own encoding, and the question before a
// modified text is closed. The window supplies the text area (syntax colouring, undo, marks,
// macros, printing) and asks this object what to do.

#include "files/TxUserPrompt.h"

#include <string>

namespace velko {

// How a file's bytes become the editor's text and back: UTF-8 when they are valid UTF-8 (the
// catalogue), else Windows-1252 (the refrigerant library, "units.ini").
enum class TTextEncoding { Utf8, Win1252 };

bool IsValidUtf8(std::string_view bytes);

class TIniPadForm {
public:
    static constexpr const char* kFormName = "IniPadForm";
    static constexpr const char* kDesignCaption = "INI File Editor";
    // The open and save dialogs' filter.
    static constexpr const char* kFilterName = "Text Files";
    static constexpr const char* kFilterPattern = "*.ini; *.txt";
    static constexpr const char* kReady = "Ready...";
    static constexpr const char* kModified = "Modified...";

    // The file being edited ("" for a new text).
    std::string FileName;
    // The window caption: the product name and version until a file is loaded or saved, then
    // the file name.
    std::string Caption;
    bool Modified = false;
    // Set by every save, cleared when the editor is shown.
    bool SavedSinceShown = false;
    TTextEncoding Encoding = TTextEncoding::Utf8;
    // The folder the open and save dialogs start in while no file is named.
    std::string InitialFolder;

    TIniPadForm();

    // First status panel.
    const char* StatusText() const { return Modified ? kModified : kReady; }

    // The file as the editor's UTF-8 text. False (and nothing changed) when fileName is empty,
    // does not exist or cannot be read; otherwise FileName, Caption and Encoding are set and the
    // modified flag cleared.
    bool LoadFile(const std::string& fileName, std::string& text);
    // Writes text to FileName in the file's encoding, then sets the caption, clears the modified
    // flag and sets the saved flag. Throws EFileError "Unable to write to %s" (the flags stay as
    // they were) when the file cannot be written or FileName is empty.
    void SaveFile(const std::string& text);
    // "FileNew1": the window clears its text; the file name stays.
    void NewFile() { Modified = true; }
    // The text changed in the text area.
    void TextChanged() { Modified = true; }
    // The editor is shown.
    void Shown() { SavedSinceShown = false; }

    // What closing does.
    enum class TCloseAction {
        Close,   // not modified, or the user said No: close without saving
        Save,    // the user said Yes: save (ask for a name first when none), then close
        Cancel   // stay open
    };
    // Asks "<name> not saved." / "Save now?" with Yes, No and Cancel when the text is modified.
    TCloseAction CloseQuery(IUserPrompt& prompt) const;
    // "<file name without folder, or File> not saved.\nSave now?"
    std::string NotSavedQuestion() const;

    static std::string LineCountText(int lines);
    // The folder the dialogs start in: the current file's, else InitialFolder.
    std::string DialogFolder() const;
};

} // namespace velko
