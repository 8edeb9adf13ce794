// Feeds arbitrary bytes to the XML wrapper as a file, then walks the tree with every typed read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "files/TxXMLFile.h"

namespace {

void Walk(velko::TXMLFile& x, velko::TXMLNode node, int depth) {
    if (depth > 64) return;
    std::string text;
    for (velko::TXMLNode c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        const std::string name = c.name();
        x.ReadText(node, name, text, "d");
        (void)x.ReadFloat(node, name, 1.0);
        (void)x.ReadInteger(node, name, 1);
        (void)x.ReadBool(node, name, true);
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
            x.ReadAttr(c, a.name(), text, "d");
            (void)x.ReadAttrFloat(c, a.name(), 2.0);
            (void)x.ReadAttrInteger(c, a.name(), 2);
        }
        std::vector<std::string> list;
        x.ReadTextList(node, name, list, "Name");
        velko::TXMLNode found;
        x.FindChildWithValue(node, name, found, false, "x", "Name");
        Walk(x, c, depth + 1);
    }
}

// One scratch file for the whole run, removed at exit.
struct TempFile {
    std::string path;
    TempFile() {
        char name[] = "/tmp/velko-fuzz-xml-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        path = name;
    }
    ~TempFile() { ::unlink(path.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TempFile file;
    const std::string& path = file.path;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    velko::TXMLNode root;
    velko::TXMLFile x(path, root, false);
    if (x.ReadStatus == 0) {
        x.CheckRoot("Coil", "velko", "1.0");
        Walk(x, root, 0);
        std::string text;
        velko::TXMLNode node;
        x.FindPath(velko::TXMLNode(), {root.name(), "Geometry", "Tube"}, node, false);
        x.ReadPathAttr(velko::TXMLNode(), {root.name(), "Geometry"}, text, "units", "");
    }
    return 0;
}
