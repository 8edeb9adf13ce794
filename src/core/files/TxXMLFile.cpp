#include "files/TxXMLFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "files/TxIniFiles.h"
#include "files/TxTempFiles.h"
#include "files/TxUserPrompt.h"

namespace velko {

namespace {

bool SameName(const pugi::xml_node& n, std::string_view name) {
    return n.type() == pugi::node_element && std::string_view(n.name()) == name;
}

bool IsTextNode(const pugi::xml_node& n) {
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// The text of an element that holds nothing but text ("" when empty); false when it holds
// elements or other structure, which makes it unreadable as a value.
bool TextOnly(const pugi::xml_node& element, std::string& text) {
    text.clear();
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        if (IsTextNode(c))
            text += c.value();
        else if (c.type() != pugi::node_comment && c.type() != pugi::node_pi)
            return false;
    }
    return true;
}

std::string Parent(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

[[noreturn]] void CannotWrite(const std::string& path, int err) {
    throw EFileError("Cannot create file \"" + path + "\". " + std::strerror(err));
}

void WriteAll(int fd, const std::string& data, const std::string& path, const std::string& tmp) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            CannotWrite(path, err);
        }
        done += static_cast<std::size_t>(n);
    }
}

// The parser is lenient about the top level; a well-formed document has exactly one element
// there and nothing but declarations, comments and processing instructions beside it.
std::string TopLevelFault(const pugi::xml_document& doc) {
    int elements = 0;
    for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
        switch (c.type()) {
        case pugi::node_element:
            ++elements;
            break;
        case pugi::node_declaration:
        case pugi::node_doctype:
        case pugi::node_comment:
        case pugi::node_pi:
            break;
        default:
            return "Text outside the document element";
        }
    }
    if (elements == 0) return "No document element";
    if (elements > 1) return "More than one document element";
    return {};
}

// Regular files only (a pipe or a device given as a document would block or never end).
bool ReadBytes(const std::string& path, std::string& bytes) {
    return ReadFileBytes(path, bytes);
}

} // namespace

TXMLFile::TXMLFile() = default;

TXMLFile::TXMLFile(const std::string& fileName) : FileName(fileName) {
    Load();
}

TXMLFile::TXMLFile(const std::string& fileName, TXMLNode& root, bool clear) : FileName(fileName) {
    Load();
    root = ReadStatus == rsOk ? Document.document_element() : TXMLNode();
    if (clear) {
        // The old root dies with the emptied document; a dangling handle must not escape.
        ClearDocument();
        root = TXMLNode();
    }
}

void TXMLFile::Load() {
    ReadStatus = rsOk;
    std::error_code ec;
    if (FileName.empty() || !std::filesystem::exists(FileName, ec)) return;
    // Read the bytes first: only a regular file is a document (a folder or a device would make
    // the parser guess its size).
    std::string bytes;
    if (!std::filesystem::is_regular_file(FileName, ec) || !ReadBytes(FileName, bytes)) {
        ReadStatus = rsLoadFailed;
        LastError = "Cannot open file \"" + FileName + "\"";
        Document.reset();
        return;
    }
    const pugi::xml_parse_result result =
        Document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    std::string structure;
    if (result) structure = TopLevelFault(Document);
    if (!result || !structure.empty()) {
        ReadStatus = rsLoadFailed;
        if (result)
            LastError = structure;
        else
            LastError = Format("%s at offset %d", result.description(),
                               static_cast<std::int64_t>(result.offset));
        Document.reset();
    }
}

bool TXMLFile::CheckRoot(std::string_view rootName, std::string_view program,
                         std::string_view version) {
    ReadStatus = rsOk;
    const pugi::xml_node root = Document.document_element();
    if (!root) {
        ReadStatus = rsLoadFailed;
        return false;
    }
    if (!SameText(root.name(), rootName)) return false;
    if (!program.empty() && !SameText(root.attribute("program").value(), program)) return false;
    if (!version.empty() && !SameText(root.attribute("version").value(), version)) return false;
    return true;
}

void TXMLFile::NewDocument(const std::string& rootName, const std::string& program, TXMLNode& root,
                           const std::string& version) {
    ClearDocument();
    root = Document.append_child(rootName.c_str());
    root.append_attribute("program").set_value(program.c_str());
    root.append_attribute("generator").set_value("Orvantis Software");
    root.append_attribute("version").set_value(version.c_str());
}

void TXMLFile::ClearDocument() {
    LastNode = TXMLNode();
    Document.reset();
}

namespace {
void WriteInPlace(const std::string& target, const std::string& tmp, const std::string& data,
                  const std::string& fileName) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        CannotWrite(fileName, err);
    }
    size_t done = 0;
    int err = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (err)
        throw EFileError("Cannot create file \"" + fileName + "\". " + std::strerror(err) +
                         "; the complete document is in " + tmp);
    ::unlink(tmp.c_str());
}
} // namespace

void TXMLFile::SaveDocument() {
    if (FileName.empty()) {
        UserPrompt().Message("File name not known", TPromptKind::Error);
        return;
    }
    std::ostringstream text;
    Document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string data = text.str();

    // A symbolic link is written through (the link stays a link); anything that exists and is
    // not a regular file (a folder, a device, a pipe) is refused rather than renamed over.
    std::string target = FileName;
    struct stat old {};
    if (::lstat(FileName.c_str(), &old) == 0 && S_ISLNK(old.st_mode)) {
        std::error_code ec;
        const auto resolved = std::filesystem::weakly_canonical(FileName, ec);
        if (!ec) target = resolved.string();
    }
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) CannotWrite(FileName, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
    // A document its owner made read-only is not replaced (a rename would do it regardless of
    // the file's own permissions, as long as the folder is writable).
    // A file without any write permission counts as read-only for every user, the superuser too.
    if (existed && (::access(target.c_str(), W_OK) != 0 ||
                    (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))
        CannotWrite(FileName, EACCES);

    // Write beside the target and rename over it, so the target is either the old file or the
    // complete new one. The temporary name carries the process id, so what a killed save left
    // is removed by the next save into the same folder.
    RemoveStaleTemps(Parent(target), ".velko-save-");
    std::string tmp = TempPattern(Parent(target), ".velko-save-");
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) CannotWrite(FileName, errno);
    WriteAll(fd, data, FileName, tmp);
    // A replaced file keeps its permissions; a new one is readable by everyone, as usual.
    const mode_t mode = existed ? (old.st_mode & 07777) : 0644;
    if (::fsync(fd) != 0 || ::fchmod(fd, mode) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        CannotWrite(FileName, err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        CannotWrite(FileName, err);
    }
    if (existed && old.st_nlink > 1) {
        // A file with several hard links: renaming would leave the other names on the old
        // document. The complete new text is written into the file itself, so every name sees
        // it; should that fail part way, the complete copy stays beside it and is named.
        WriteInPlace(target, tmp, data, FileName);
        return;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        CannotWrite(FileName, err);
    }
}

bool TXMLFile::FindChild(TXMLNode parent, std::string_view name, TXMLNode& child, int insertPos,
                         bool create) {
    child = TXMLNode();
    if (!parent) return false;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (SameName(c, name)) {
            child = c;
            return true;
        }
    if (!create) return false;
    const std::string n(name);
    pugi::xml_node before;
    if (insertPos >= 0) {
        int index = 0;
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && index++ == insertPos) {
                before = c;
                break;
            }
    }
    child = before ? parent.insert_child_before(n.c_str(), before) : parent.append_child(n.c_str());
    return static_cast<bool>(child);
}

bool TXMLFile::FindPath(TXMLNode start, const std::vector<std::string>& names, TXMLNode& node,
                        bool create) {
    node = TXMLNode();
    std::size_t first = 0;
    TXMLNode current = start;
    if (!current) {
        if (names.empty()) return false;
        const pugi::xml_node root = Document.document_element();
        if (root && std::string_view(root.name()) == names[0])
            current = root;
        else if (!create || !FindChild(Document, names[0], current, -1, true))
            return false;
        first = 1;
    }
    for (std::size_t i = first; i < names.size(); ++i) {
        TXMLNode next;
        if (!FindChild(current, names[i], next, -1, create)) return false;
        current = next;
    }
    node = current;
    return static_cast<bool>(node);
}

bool TXMLFile::AddChildNode(TXMLNode parent, std::string_view name, TXMLNode& child) {
    child = parent ? parent.append_child(std::string(name).c_str()) : TXMLNode();
    return static_cast<bool>(child);
}

bool TXMLFile::FindChildWithValue(TXMLNode parent, std::string_view childName, TXMLNode& node,
                                  bool create, std::string_view value, std::string_view subName) {
    node = TXMLNode();
    if (!parent) return false;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (!SameName(c, childName)) continue;
        const pugi::xml_node sub = c.child(std::string(subName).c_str());
        std::string text;
        if (sub && TextOnly(sub, text) && SameText(text, value)) {
            node = c;
            return true;
        }
    }
    if (!create) return false;
    if (!AddChildNode(parent, childName, node)) return false;
    TXMLNode sub;
    WriteText(node, subName, sub, true, value);
    return true;
}

void TXMLFile::SetAttr(TXMLNode node, std::string_view name, std::string_view value) {
    if (!node || node.type() != pugi::node_element) return;
    const std::string n(name);
    pugi::xml_attribute a = node.attribute(n.c_str());
    if (!a) a = node.append_attribute(n.c_str());
    a.set_value(std::string(value).c_str());
}

void TXMLFile::ReadText(TXMLNode node, std::string_view childName, std::string& text,
                        std::string_view def) {
    ReadStatus = rsOk;
    text = def;
    LastNode = TXMLNode();
    if (!node) {
        ReadStatus = rsNoParent;
        return;
    }
    TXMLNode child;
    FindChild(node, childName, child);
    LastNode = child;
    if (!child) {
        ReadStatus = rsNoChild;
        return;
    }
    std::string value;
    if (!TextOnly(child, value)) {
        ReadStatus = rsReadFailed;
        return;
    }
    text = value;
}

void TXMLFile::ReadAttr(TXMLNode node, std::string_view attrName, std::string& text,
                        std::string_view def) {
    ReadStatus = rsOk;
    text.clear();
    if (node && node.type() == pugi::node_element)
        text = node.attribute(std::string(attrName).c_str()).value();
    if (text.empty()) {
        text = def;
        ReadStatus = rsEmptyAttr;
    }
}

double TXMLFile::ReadAttrFloat(TXMLNode node, std::string_view attrName, double def) {
    std::string text;
    ReadAttr(node, attrName, text, "");
    double v = 0;
    if (ReadStatus != rsOk || !TryStrToFloat(text, v)) {
        ReadStatus = rsConvert;
        return def;
    }
    return v;
}

int TXMLFile::ReadAttrInteger(TXMLNode node, std::string_view attrName, int def) {
    std::string text;
    ReadAttr(node, attrName, text, "");
    int v = 0;
    if (ReadStatus != rsOk || !TryStrToInt(text, v)) {
        ReadStatus = rsConvert;
        return def;
    }
    return v;
}

void TXMLFile::ReadPathAttr(TXMLNode node, const std::vector<std::string>& names, std::string& text,
                            std::string_view attrName, std::string_view def) {
    TXMLNode found;
    FindPath(node, names, found, false);
    LastNode = found;
    ReadAttr(found, attrName, text, def);
}

double TXMLFile::ReadFloat(TXMLNode node, std::string_view childName, double def) {
    std::string text;
    ReadText(node, childName, text, FloatToStr(def));
    // A missing element gives the default itself, not its text read back (which would round it).
    if (ReadStatus != rsOk) return def;
    double v = 0;
    if (!TryStrToFloat(text, v)) {
        ReadStatus = rsConvert;
        return def;
    }
    return v;
}

double TXMLFile::ReadExtended(TXMLNode node, std::string_view childName, double def) {
    return ReadFloat(node, childName, def);
}

bool TXMLFile::ReadBool(TXMLNode node, std::string_view childName, bool def) {
    std::string text;
    ReadText(node, childName, text, def ? "true" : "false");
    if (ReadStatus != rsOk) return def;
    if (SameText(text, "true") || SameText(text, "T") || SameText(text, "Yes")) return true;
    if (SameText(text, "false") || SameText(text, "F") || SameText(text, "No")) return false;
    ReadStatus = rsConvert;
    return def;
}

int TXMLFile::ReadInteger(TXMLNode node, std::string_view childName, int def) {
    std::string text;
    ReadText(node, childName, text, Format("%d", def));
    if (ReadStatus != rsOk) return def;
    int v = 0;
    if (!TryStrToInt(text, v)) {
        ReadStatus = rsConvert;
        return def;
    }
    return v;
}

void TXMLFile::ReadTextList(TXMLNode node, std::string_view childName,
                            std::vector<std::string>& list, std::string_view subName) {
    ReadStatus = rsOk;
    list.clear();
    if (!node) {
        ReadStatus = rsNoChild;
        return;
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (!SameName(c, childName)) continue;
        std::string text;
        const pugi::xml_node sub = c.child(std::string(subName).c_str());
        if (sub && !TextOnly(sub, text)) {
            list.clear();
            ReadStatus = rsConvert;
            return;
        }
        list.push_back(text);
    }
    if (list.empty()) ReadStatus = rsNoChild;
}

void TXMLFile::ChildNodes(TXMLNode node, std::string_view childName, std::vector<TXMLNode>& nodes) {
    nodes.clear();
    if (!node) return;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (SameName(c, childName)) nodes.push_back(c);
}

void TXMLFile::WriteText(TXMLNode node, std::string_view name, TXMLNode& child, bool reuse,
                         std::string_view text) {
    WriteStatus = wsOk;
    child = TXMLNode();
    if (!node) {
        WriteStatus = wsNoParent;
        return;
    }
    if (reuse) FindChild(node, name, child);
    if (!child) AddChildNode(node, name, child);
    if (!child || child.type() != pugi::node_element) {
        WriteStatus = wsSetFailed;
        return;
    }
    // Only an element that holds text (or nothing) takes a value; one with child elements keeps
    // its structure.
    std::string old;
    if (!TextOnly(child, old)) {
        WriteStatus = wsSetFailed;
        return;
    }
    while (child.first_child())
        child.remove_child(child.first_child());
    if (!text.empty()) child.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

void TXMLFile::WriteFloat(TXMLNode node, std::string_view name, TXMLNode& child, bool reuse,
                          std::string_view format, double number) {
    WriteText(node, name, child, reuse, Format(format, number));
}

void TXMLFile::WriteExtended(TXMLNode node, std::string_view name, TXMLNode& child, bool reuse,
                             std::string_view format, double number) {
    WriteFloat(node, name, child, reuse, format, number);
}

void TXMLFile::WriteBool(TXMLNode node, std::string_view name, TXMLNode& child, bool reuse,
                         bool flag) {
    WriteText(node, name, child, reuse, flag ? "true" : "false");
}

void TXMLFile::WriteInteger(TXMLNode node, std::string_view name, TXMLNode& child, bool reuse,
                            int number) {
    WriteText(node, name, child, reuse, Format("%d", number));
}

} // namespace velko
