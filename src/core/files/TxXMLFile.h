#pragma once
// The one XML wrapper of the system: a DOM with path lookup that can create what is missing, typed
// reads that take a default and report a status code instead of raising, and typed writes with a
// caller-given number format. It knows nothing about any document's content.
//
// A node is a pugi::xml_node handle; a null handle is a valid "missing node" argument and makes
// every read return its default. A TXMLFile lives for one load or one save; node handles belong
// to its document and become invalid when it is emptied (ClearDocument, NewDocument) or freed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace velko {

using TXMLNode = pugi::xml_node;

class TXMLFile {
public:
    // ReadStatus values.
    static constexpr std::uint8_t rsOk = 0;
    static constexpr std::uint8_t rsLoadFailed = 1; // the file did not load or has no root
    static constexpr std::uint8_t rsNoChild = 2;    // child element not found, or empty list
    static constexpr std::uint8_t rsConvert = 3;    // the value did not convert
    static constexpr std::uint8_t rsNoParent = 4;   // no parent node
    static constexpr std::uint8_t rsReadFailed = 5; // the element does not hold text only
    static constexpr std::uint8_t rsEmptyAttr = 6;  // attribute empty or missing
    // WriteStatus values.
    static constexpr std::uint8_t wsOk = 0;
    static constexpr std::uint8_t wsSetFailed = 1;
    static constexpr std::uint8_t wsNoParent = 2;

    // An empty document.
    TXMLFile();
    // As above; an existing file is loaded. When loading fails ReadStatus := 1, LastError := the
    // parser's message and the document is empty.
    explicit TXMLFile(const std::string& fileName);
    // As above; when ReadStatus is 0, root := the document element (else a null node). With
    // clear set the document is emptied afterwards (how a writer starts) and root is null.
    TXMLFile(const std::string& fileName, TXMLNode& root, bool clear);

    TXMLFile(const TXMLFile&) = delete;
    TXMLFile& operator=(const TXMLFile&) = delete;
    ~TXMLFile() = default;

    std::string FileName;
    pugi::xml_document Document;
    std::uint8_t ReadStatus = 0;
    std::uint8_t WriteStatus = 0;
    std::string LastError;
    TXMLNode LastNode;

    // Root element named rootName (ignoring case) and, when given (non-empty), attributes
    // "program" and "version" equal to the arguments (ignoring case).
    bool CheckRoot(std::string_view rootName, std::string_view program = {},
                   std::string_view version = {});
    // Empties the document and creates the root with "program", "generator", "version".
    void NewDocument(const std::string& rootName, const std::string& program, TXMLNode& root,
                     const std::string& version);
    void ClearDocument();
    // Writes the document to FileName (UTF-8, with a declaration, indented) through a temporary
    // file in the same folder renamed over the target. An empty FileName shows "File name not
    // known" through UserPrompt() and writes nothing. Throws EFileError when the file cannot be
    // written; the target is then untouched.
    void SaveDocument();

    // First direct child element called name. When there is none and create is set a child is
    // inserted before the element child number insertPos (-1 or past the end: appended).
    bool FindChild(TXMLNode parent, std::string_view name, TXMLNode& child, int insertPos = -1,
                   bool create = false);
    // FindChild for each name in turn from start. Without a start node the first name must be the
    // document element's name; otherwise, with create set, it is found among or added to the
    // document's top level. A missing step gives a null node (and false).
    bool FindPath(TXMLNode start, const std::vector<std::string>& names, TXMLNode& node,
                  bool create);
    // Always appends a new child element.
    bool AddChildNode(TXMLNode parent, std::string_view name, TXMLNode& child);
    // Among parent's children called childName, the first whose element subName has the text
    // value (ignoring case). With create set a missing one is appended and its subName written.
    bool FindChildWithValue(TXMLNode parent, std::string_view childName, TXMLNode& node,
                            bool create, std::string_view value, std::string_view subName);
    // Sets (creating when missing) an attribute. A null node is ignored.
    void SetAttr(TXMLNode node, std::string_view name, std::string_view value);

    // Reads; none of them throws. Each sets ReadStatus (see the constants above).
    void ReadText(TXMLNode node, std::string_view childName, std::string& text,
                  std::string_view def);
    void ReadAttr(TXMLNode node, std::string_view attrName, std::string& text,
                  std::string_view def);
    double ReadAttrFloat(TXMLNode node, std::string_view attrName, double def);
    int ReadAttrInteger(TXMLNode node, std::string_view attrName, int def);
    // FindPath without create from node; LastNode := the result; then ReadAttr on it.
    void ReadPathAttr(TXMLNode node, const std::vector<std::string>& names, std::string& text,
                      std::string_view attrName, std::string_view def);
    double ReadFloat(TXMLNode node, std::string_view childName, double def);
    double ReadExtended(TXMLNode node, std::string_view childName, double def);
    // "true"/"T"/"Yes" and "false"/"F"/"No" in any letter case; anything else gives def.
    bool ReadBool(TXMLNode node, std::string_view childName, bool def);
    int ReadInteger(TXMLNode node, std::string_view childName, int def);
    // Clears list, then appends the subName text of every child called childName.
    void ReadTextList(TXMLNode node, std::string_view childName, std::vector<std::string>& list,
                      std::string_view subName);
    // All direct element children called childName, in document order.
    void ChildNodes(TXMLNode node, std::string_view childName, std::vector<TXMLNode>& nodes);

    // Writes; each sets WriteStatus. With reuse set an existing child called name is reused.
    void WriteText(TXMLNode node, std::string_view name, TXMLNode& child, bool reuse,
                   std::string_view text);
    void WriteFloat(TXMLNode node, std::string_view name, TXMLNode& child, bool reuse,
                    std::string_view format, double number);
    void WriteExtended(TXMLNode node, std::string_view name, TXMLNode& child, bool reuse,
                       std::string_view format, double number);
    void WriteBool(TXMLNode node, std::string_view name, TXMLNode& child, bool reuse, bool flag);
    void WriteInteger(TXMLNode node, std::string_view name, TXMLNode& child, bool reuse,
                      int number);

private:
    void Load();
};

} // namespace velko
