#include "geometry/TxCoilMakers.h"

#include "files/TxErrors.h"
#include "files/TxFolders.h"
#include "files/TxFormat.h"
#include "files/TxIniFiles.h"
#include "files/TxUserPrompt.h"
#include "files/TxXMLFile.h"
#include "geometry/TxFinAndTube.h"

#include <algorithm>
#include <cmath>

namespace velko {

namespace {

constexpr const char* CatalogueName = "CoilMakers.xml";
constexpr const char* RangeText = "fin and tube coil";

// Product codes of the "HC" maker, one per application code (CW, HW, ST, DX, CD, HR).
constexpr const char* HcProductCodes[6] = {"WCC", "WHC", "SHC", "DXE", "ACC", "HRC"};

bool SameValue(double a, double b) {
    const double tol = std::max(1e-12 * std::max(std::fabs(a), std::fabs(b)), 1e-12);
    return std::fabs(a - b) <= tol;
}

// An attribute in millimetres onto a length in metres; a missing or unreadable attribute keeps
// the current value (converting it back and forth would not keep it bit for bit).
void ReadMm(TXMLFile& xml, TXMLNode node, const char* name, double& metres) {
    std::string text;
    xml.ReadAttr(node, name, text, "");
    double v = 0;
    if (!text.empty() && TryStrToFloat(text, v) && std::isfinite(v)) metres = v / 1000.0;
}

void ReadNumber(TXMLFile& xml, TXMLNode node, const char* name, double& value) {
    std::string text;
    xml.ReadAttr(node, name, text, "");
    double v = 0;
    if (!text.empty() && TryStrToFloat(text, v) && std::isfinite(v)) value = v;
}

void ReadName(TXMLFile& xml, TXMLNode node, const char* name, std::string& value) {
    std::string text;
    xml.ReadAttr(node, name, text, value);
    value = text;
}

// The values of an "item" or a "model" element laid over an entry.
void ReadEntryValues(TXMLFile& xml, TXMLNode node, TMnfRec& rec) {
    ReadName(xml, node, "name", rec.name);
    rec.d = xml.ReadAttrInteger(node, "d", 0);
    TXMLNode child;
    if (xml.FindChild(node, "fin", child)) {
        ReadMm(xml, child, "t", rec.t);
        ReadName(xml, child, "mt", rec.finmat);
        ReadNumber(xml, child, "f", rec.finf);
    }
    if (xml.FindChild(node, "tube", child)) {
        ReadMm(xml, child, "id", rec.id);
        ReadMm(xml, child, "od", rec.od);
        ReadName(xml, child, "mt", rec.tubemat);
        ReadNumber(xml, child, "f", rec.tubef);
    }
    if (xml.FindChild(node, "pat", child)) {
        ReadMm(xml, child, "sx", rec.sx);
        ReadMm(xml, child, "sy", rec.sy);
        std::string kind;
        xml.ReadAttr(child, "kind", kind, "");
        if (SameText(kind, "in-line"))
            rec.kind = 1;
        else if (SameText(kind, "staggered"))
            rec.kind = 0;
    }
    if (xml.FindChild(node, "circ", child)) {
        std::string basis;
        xml.ReadAttr(child, "basis", basis, "");
        if (SameText(basis, "depth"))
            rec.basis = 1;
        else if (SameText(basis, "height"))
            rec.basis = 0;
    }
}

// The document's root element when the file read, else a null node.
TXMLNode CatalogueRoot(TXMLFile& xml) {
    if (xml.ReadStatus != TXMLFile::rsOk) return {};
    return xml.Document.document_element();
}

TXMLNode FindMakerItem(TXMLFile& xml, TXMLNode root, const std::string& name) {
    for (TXMLNode item = root.child("item"); item; item = item.next_sibling("item")) {
        std::string maker;
        xml.ReadText(item, "maker", maker, "");
        if (xml.ReadStatus == TXMLFile::rsOk && SameText(maker, name)) return item;
    }
    return {};
}

} // namespace

TMnfRec DefaultMnfRec() {
    TMnfRec r;
    r.maker = "Default";
    r.name = "1/2 inch";
    r.d = 4;
    r.id = 0.0125222;
    r.od = 0.013335;
    r.sx = 0.033;
    r.sy = 0.0381;
    r.t = 0.00015;
    r.kind = 0;
    r.tubemat = "Cu";
    r.finmat = "Al";
    r.finf = 1;
    r.tubef = 1;
    r.basis = 0;
    return r;
}

// ---------------------------------------------------------------------------------------------
// The catalogue

void TCoilMakers::SetFileName(std::string fileName) {
    fileName_ = std::move(fileName);
    Reset();
}

std::string TCoilMakers::FileName() const {
    if (!fileName_.empty()) return fileName_;
    return Folders().CommonFolder + CatalogueName;
}

void TCoilMakers::Reset() {
    makerName_.clear();
    entries_.clear();
}

std::vector<std::string> TCoilMakers::MakerList() const {
    std::vector<std::string> list;
    TXMLFile xml(FileName());
    TXMLNode root = CatalogueRoot(xml);
    if (!root) return list;
    for (TXMLNode item = root.child("item"); item; item = item.next_sibling("item")) {
        std::string maker;
        xml.ReadText(item, "maker", maker, "");
        if (xml.ReadStatus == TXMLFile::rsOk) list.push_back(maker);
    }
    return list;
}

void TCoilMakers::LoadMaker(const std::string& Name) {
    if (SameText(Name, makerName_) && !entries_.empty()) return;
    makerName_ = Name;
    entries_.clear();
    TXMLFile xml(FileName());
    TXMLNode root = CatalogueRoot(xml);
    if (!root) return;
    TXMLNode item = FindMakerItem(xml, root, Name);
    if (!item) return;
    TMnfRec defaults = DefaultMnfRec();
    ReadEntryValues(xml, item, defaults);
    xml.ReadText(item, "maker", defaults.maker, Name);
    for (TXMLNode model = item.child("model"); model; model = model.next_sibling("model")) {
        TMnfRec entry = defaults;
        ReadEntryValues(xml, model, entry);
        entries_.push_back(entry);
    }
}

TMnfRec TCoilMakers::LookupTube(const std::string& Maker, int Code) {
    LoadMaker(Maker);
    if (!entries_.empty()) {
        for (const auto& e : entries_)
            if (e.d == Code) return e;
        if (Code > 100)
            for (const auto& e : entries_)
                if (e.d + 100 == Code) return e;
        return entries_.front();
    }
    UserPrompt().Message("There are no matching coils for " + Maker + " in the database!\n" +
                             "You may need to re-install the program to correct the database.",
                         TPromptKind::Warning);
    const TMnfRec def = DefaultMnfRec();
    makerName_ = def.maker;
    entries_.assign(1, def);
    // The repair is a courtesy: a catalogue the user may not write (an installed, read-only
    // folder) must not stop the coil from being built on the default tube.
    try {
        SaveMakerItem();
    } catch (const EFileError&) {
    }
    return def;
}

void TCoilMakers::MatchCatalogue(const std::string& Maker, TMnfRec& Entry) {
    LoadMaker(Maker);
    const TMnfRec* best = nullptr;
    int bestScore = -1;
    for (const auto& c : entries_) {
        if (!(SameValue(c.id, Entry.id) && SameValue(c.od, Entry.od) && SameValue(c.sx, Entry.sx) &&
              SameValue(c.sy, Entry.sy) && SameValue(c.t, Entry.t) && c.kind == Entry.kind &&
              c.basis == Entry.basis))
            continue;
        int score = 0;
        if (SameText(c.name, Entry.name)) score += 3;
        if (c.finf == Entry.finf) score += 2;
        if (c.tubef == Entry.tubef) score += 2;
        if (SameText(c.tubemat, Entry.tubemat)) score += 1;
        if (SameText(c.finmat, Entry.finmat)) score += 1;
        if (score == 9) {
            best = &c;
            break;
        }
        // Among equal scores the later entry wins.
        if (score >= bestScore) {
            best = &c;
            bestScore = score;
        }
    }
    if (!best)
        for (const auto& c : entries_)
            if (c.d == Entry.d) {
                best = &c;
                break;
            }
    if (!best && !entries_.empty()) best = &entries_.front();
    TMnfRec chosen = best ? *best : DefaultMnfRec();
    chosen.tubemat = Entry.tubemat;
    chosen.finmat = Entry.finmat;
    Entry = chosen;
}

void TCoilMakers::SaveMakerItem() {
    TXMLFile xml(FileName());
    TXMLNode root = CatalogueRoot(xml);
    if (!root) {
        xml.Document.reset();
        root = xml.Document.append_child("catalog");
        xml.SetAttr(root, "kind", "coil");
        xml.SetAttr(root, "version", "1.0.0.0");
        xml.SetAttr(root, "developer", "orvantis");
    }
    TXMLNode item;
    xml.FindChildWithValue(root, "item", item, true, makerName_, "maker");
    TXMLNode child;
    xml.WriteText(item, "maker", child, true, makerName_);
    xml.WriteText(item, "range", child, true, RangeText);

    // Values the maker level already gives are not repeated on each model.
    std::string text;
    xml.ReadPathAttr(item, {"fin"}, text, "t", "");
    const double finT = StrToFloatDef(text, 0);
    std::string finMt;
    xml.ReadPathAttr(item, {"fin"}, finMt, "mt", "");
    xml.ReadPathAttr(item, {"fin"}, text, "f", "");
    const double finF = StrToFloatDef(text, 0);
    std::string tubeMt;
    xml.ReadPathAttr(item, {"tube"}, tubeMt, "mt", "");
    xml.ReadPathAttr(item, {"tube"}, text, "f", "");
    const double tubeF = StrToFloatDef(text, 0);
    xml.ReadPathAttr(item, {"pat"}, text, "kind", "");
    const int kind = SameText(text, "In-line") ? 1 : 0;
    xml.ReadPathAttr(item, {"circ"}, text, "basis", "");
    const int basis = SameText(text, "depth") ? 1 : 0;

    while (TXMLNode model = item.child("model"))
        item.remove_child(model);
    for (const auto& e : entries_) {
        TXMLNode model;
        xml.AddChildNode(item, "model", model);
        xml.SetAttr(model, "name", e.name);
        xml.SetAttr(model, "d", Format("%d", e.d));
        TXMLNode node;
        xml.AddChildNode(model, "fin", node);
        if (!SameValue(e.t * 1000, finT)) xml.SetAttr(node, "t", Format("%0.4f", e.t * 1000));
        if (!SameText(e.finmat, finMt)) xml.SetAttr(node, "mt", e.finmat);
        if (!SameValue(e.finf, finF)) xml.SetAttr(node, "f", Format("%0.4f", e.finf));
        xml.AddChildNode(model, "tube", node);
        xml.SetAttr(node, "id", Format("%0.4f", e.id * 1000));
        xml.SetAttr(node, "od", Format("%0.4f", e.od * 1000));
        if (!SameText(e.tubemat, tubeMt)) xml.SetAttr(node, "mt", e.tubemat);
        if (!SameValue(e.tubef, tubeF)) xml.SetAttr(node, "f", Format("%0.4f", e.tubef));
        xml.AddChildNode(model, "pat", node);
        xml.SetAttr(node, "sx", Format("%0.3f", e.sx * 1000));
        xml.SetAttr(node, "sy", Format("%0.3f", e.sy * 1000));
        if (e.kind != kind) xml.SetAttr(node, "kind", e.kind == 1 ? "In-line" : "Staggered");
        xml.AddChildNode(model, "circ", node);
        if (e.basis != basis) xml.SetAttr(node, "basis", e.basis == 1 ? "depth" : "height");
    }
    xml.FileName = FileName();
    xml.SaveDocument();
}

TCoilMakers& CoilMakers() {
    static TCoilMakers catalogue;
    return catalogue;
}

// ---------------------------------------------------------------------------------------------
// Entry lines

std::string EntryLine(const TMnfRec& rec) {
    return Format("%S, %0.4f, %0.4f, %0.4f, %0.4f, %0.4f, %S, %S, %S, %0.4f, %0.4f, %d", rec.name,
                  rec.id * 1000, rec.od * 1000, rec.sx * 1000, rec.sy * 1000, rec.t * 1000,
                  rec.kind == 1 ? "In-line" : "Staggered", rec.tubemat, rec.finmat, rec.finf,
                  rec.tubef, rec.basis);
}

namespace {

// Leading decimal digits of a text; false when there are none.
bool LeadingDigits(const std::string& text, int& value, std::size_t& end) {
    end = 0;
    std::int64_t v = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        v = v * 10 + (text[end] - '0');
        if (v > 0x7FFFFFFF) return false;
        ++end;
    }
    value = static_cast<int>(v);
    return end > 0;
}

bool MmField(const std::string& text, double& metres) {
    double v = 0;
    if (!TryStrToFloat(text, v) || !std::isfinite(v)) return false;
    metres = v / 1000.0;
    return true;
}

bool NumberField(const std::string& text, double& value) {
    return TryStrToFloat(text, value) && std::isfinite(value);
}

} // namespace

TMnfRec ParseEntryLine(const std::string& Maker, const std::string& Line) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = Line.find(',', start);
        items.push_back(Trim(std::string_view(Line).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }

    TMnfRec r;
    r.maker = Maker;
    int d = 0;
    if (items.size() > 10) {
        r.name = items[0];
        r.d = 0;
        bool ok = MmField(items[1], r.id) && MmField(items[2], r.od) && MmField(items[3], r.sx) &&
                  MmField(items[4], r.sy) && MmField(items[5], r.t);
        r.kind = SameText(items[6], "In-line") ? 1 : 0;
        r.tubemat = items[7];
        r.finmat = items[8];
        ok = ok && NumberField(items[9], r.finf) && NumberField(items[10], r.tubef);
        ok = ok && items.size() > 11 && TryStrToInt(items[11], r.basis);
        if (ok) return r;
        return CoilMakers().LookupTube(Maker, d);
    }

    // The older short layout: "4i, 9.52, 10.2, ..." with the tube code and pattern first.
    TLineParser parser;
    std::vector<std::string> fields;
    parser.ReadFields(Line, 10, fields);
    std::size_t end = 0;
    bool ok = LeadingDigits(fields[0], d, end);
    if (ok) {
        r.d = d;
        r.kind = (end < fields[0].size() && fields[0][end] == 'i') ? 1 : 0;
    }
    ok = ok && MmField(fields[1], r.id) && MmField(fields[2], r.od) && MmField(fields[3], r.sx) &&
         MmField(fields[4], r.sy) && MmField(fields[5], r.t);
    if (ok) {
        r.tubemat = fields[6];
        r.finmat = fields[7];
    }
    ok = ok && NumberField(fields[8], r.finf);
    std::size_t basisEnd = 0;
    ok = ok && LeadingDigits(fields[9], r.basis, basisEnd);
    r.tubef = 1;
    r.name.clear();
    if (ok) return r;
    return CoilMakers().LookupTube(Maker, d);
}

// ---------------------------------------------------------------------------------------------
// Makers' model names

std::string MakerModelName(const TModelRec& rec) {
    const std::string& maker = rec.Mnf;
    if (!SameText(maker, "Recoil") && !SameText(maker, "HC") && !SameText(maker, "BAC") &&
        !SameText(maker, "Enviroware") && !SameText(maker, "GEA"))
        return {};
    const int code = rec.Tube < 100 ? rec.Tube : rec.Tube - 100;
    const std::string app = rec.Code < 6 ? CoilCodeNames[rec.Code] : "";
    const double tubesHigh = fp::Div(rec.fHeight, rec.Sy);
    const double finPitchMm = fp::Div(25.4, rec.fpi);
    const char* finMat = MaterialOf(rec.Mf).Short;
    const char* tubeMat = MaterialOf(rec.Mt).Short;
    const char* caseMat = MaterialOf(rec.Mc).Short;

    if (SameText(maker, "Recoil")) {
        // Tube outside size in tenths of a millimetre, kept to one byte as the designation has it.
        int n = 0;
        if (rec.Tube < 100) {
            const double x = rec.Tube * 254.0 / 8.0;
            double r = std::round(x);
            if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
            n = static_cast<int>(r);
        } else {
            n = (rec.Tube - 100) * 10;
        }
        n &= 0xFF;
        return Format("%s  %3.3d%2.0f / %0.0f / %2.1f / %2.2f / %4.0f %s/%s (%0.4g)", app, n,
                      rec.Sx * 1000, tubesHigh, rec.Rows, rec.fpi, rec.fLength * 1000, finMat,
                      caseMat, rec.Circ);
    }
    if (SameText(maker, "HC"))
        return Format("%d %s %0.0f x %0.0f x %0.1fr x %0.2ff - %0.4gc (%s/%s/%s)", code,
                      rec.Code < 6 ? HcProductCodes[rec.Code] : "", rec.fHeight / 0.0254,
                      rec.fLength * 1000, rec.Rows, rec.fpi, rec.Circ, tubeMat, finMat, caseMat);
    if (SameText(maker, "BAC"))
        return Format("%0.0f - %0.0f - %0.1f / %0.4g - %0.0fc", tubesHigh, rec.fLength * 100,
                      rec.Rows, finPitchMm, rec.Circ);
    if (SameText(maker, "Enviroware"))
        return Format("ENV%d  %0.0f\" x %0.0fmm x %0.1fr x %0.2ff - %0.4gc", code,
                      rec.fHeight / 0.0254, rec.fLength * 1000, rec.Rows, rec.fpi, rec.Circ);
    if (SameText(maker, "GEA"))
        return Format("%0.0fT %0.1fNR %0.0fA %0.0fP %0.0fNC", tubesHigh, rec.Rows,
                      rec.fLength * 1000, finPitchMm, rec.Circ);
    return {};
}

} // namespace velko
