#include "files/TxIniPad.h"

#include "VelkoVersion.h"
#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "files/TxIniFiles.h"

#include <sys/stat.h>

namespace velko {

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        std::size_t more;
        if (c < 0x80) more = 0;
        else if (c >= 0xC2 && c <= 0xDF) more = 1;
        else if (c >= 0xE0 && c <= 0xEF) more = 2;
        else if (c >= 0xF0 && c <= 0xF4) more = 3;
        else return false;
        if (i + more >= bytes.size() && more > 0)
            return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

TIniPadForm::TIniPadForm()
    : Caption(std::string(VELKO_PRODUCT_NAME) + " " + VELKO_FILE_VERSION) {}

bool TIniPadForm::LoadFile(const std::string& fileName, std::string& text) {
    if (fileName.empty()) return false;
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes)) return false;
    Encoding = IsValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Win1252;
    text = Encoding == TTextEncoding::Utf8 ? bytes : Win1252ToUtf8(bytes);
    FileName = fileName;
    Caption = fileName;
    Modified = false;
    return true;
}

void TIniPadForm::SaveFile(const std::string& text) {
    if (FileName.empty()) throw EFileError(Format("Unable to write to %s", FileName));
    // Trailing blanks go: they mean nothing to an INI reader and only hide in the text.
    std::string trimmed;
    trimmed.reserve(text.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        std::size_t lineEnd = end == std::string::npos ? text.size() : end;
        std::size_t last = lineEnd;
        while (last > start && (text[last - 1] == ' ' || text[last - 1] == '\t'))
            --last;
        trimmed.append(text, start, last - start);
        if (end == std::string::npos) break;
        std::size_t eolLen = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        trimmed.append(text, end, eolLen);
        start = end + eolLen;
    }
    std::string bytes = Encoding == TTextEncoding::Utf8 ? trimmed : Utf8ToWin1252(trimmed);
    if (!WriteFileAtomic(FileName, bytes)) throw EFileError(Format("Unable to write to %s", FileName));
    Caption = FileName;
    Modified = false;
    SavedSinceShown = true;
}

std::string TIniPadForm::NotSavedQuestion() const {
    std::string name = FileName;
    std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    if (name.empty()) name = "File";
    return name + " not saved.\nSave now?";
}

TIniPadForm::TCloseAction TIniPadForm::CloseQuery(IUserPrompt& prompt) const {
    if (!Modified) return TCloseAction::Close;
    switch (prompt.Ask(TPromptKind::Confirmation, Caption, NotSavedQuestion(),
                       TPromptButtons::YesNoCancel)) {
    case TPromptResult::Yes:
        return TCloseAction::Save;
    case TPromptResult::No:
        return TCloseAction::Close;
    default:
        return TCloseAction::Cancel;
    }
}

std::string TIniPadForm::LineCountText(int lines) { return Format("Line Count: %d", lines); }

std::string TIniPadForm::DialogFolder() const {
    std::size_t slash = FileName.find_last_of('/');
    if (slash != std::string::npos) return FileName.substr(0, slash + 1);
    return InitialFolder;
}

} // namespace velko
