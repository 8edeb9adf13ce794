// The batch's CSV reading: records read from bytes in memory are those read from a stream, and
// the record scanner that cuts the input into blocks finds the reader's record ends, lines and
// blank records on any bytes, and on any part of them.

#include "Csv.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace velko::cli {
namespace {

struct Read {
    CsvRecord fields;
    std::size_t line = 0, end = 0, nextLine = 0;
    bool malformed = false;
    bool operator==(const Read&) const = default;
};

std::vector<Read> FromStream(const std::string& text) {
    std::istringstream in(text);
    CsvReader reader(in);
    std::vector<Read> out;
    Read r;
    while (reader.Next(r.fields)) {
        r.line = reader.Line();
        r.malformed = reader.Malformed();
        out.push_back(r);
    }
    return out;
}

std::vector<Read> FromBytes(std::string_view text, std::size_t firstLine = 1) {
    CsvReader reader(text, firstLine);
    std::vector<Read> out;
    Read r;
    while (reader.Next(r.fields)) {
        r.line = reader.Line();
        r.malformed = reader.Malformed();
        r.end = reader.Position();
        r.nextLine = reader.NextLine();
        out.push_back(r);
    }
    return out;
}

// The same records read as views (CsvFields), all appended to one list and made into strings
// only at the end: the views of the first records stay valid as later ones are added.
std::vector<Read> ViewsFromBytes(std::string_view text, std::size_t firstLine = 1) {
    CsvReader reader(text, firstLine);
    std::vector<Read> out;
    std::vector<std::size_t> firsts;
    CsvFields all;
    for (std::size_t first = 0; reader.Append(all); first = all.size()) {
        Read r;
        r.line = reader.Line();
        r.malformed = reader.Malformed();
        r.end = reader.Position();
        r.nextLine = reader.NextLine();
        out.push_back(r);
        firsts.push_back(first);
    }
    firsts.push_back(all.size());
    for (std::size_t k = 0; k < out.size(); ++k)
        for (std::size_t i = firsts[k]; i < firsts[k + 1]; ++i)
            out[k].fields.emplace_back(all[i]);
    return out;
}

// Texts made of what matters to the rules, many times over, and the cases that broke readers.
std::vector<std::string> Texts() {
    std::vector<std::string> texts = {
        "", "\n", "\r", "\r\n", "a", "a\n", "a,", ",", "\"", "\"\"", "\"\"\"", "\"a\"b,c\n",
        "\"a\nb\",c\r\nd", "\"a\r\nb\"\r", " \t\n\"  \"\n\"\"\n\" \n \"\n", "a\r\rb\n\r\n",
        "\"x\"\"\",\"\"\"\"\n", "a,\"b\nc", "\xEF\xBB\xBFid,x\n1,2", "a \"b\" c,\"d\" \"e\n",
    };
    std::mt19937 random(20);
    // (With bytes that differ from a comma, CR or LF only in the top bit, and runs of plain
    // text long enough to be scanned eight chars at a time.)
    const char alphabet[] = {'a', ' ', ',', '"', '\r', '\n', '\t', '"', '\n', 'a', 'a', '\xAC',
                             '\x8A', '\x8D', 'b', 'c'};
    for (int i = 0; i < 20000; ++i) {
        std::string t(random() % 40, ' ');
        for (char& c : t)
            c = alphabet[random() % sizeof alphabet];
        texts.push_back(t);
    }
    // Longer records of plain fields (commas and line ends at every place of a 16-char step),
    // some with a quote or a CR late in them.
    const char plain[] = {'a', 'b', ',', ',', ' ', '\n', '\xAC', '1'};
    for (int i = 0; i < 4000; ++i) {
        std::string t(random() % 120, ' ');
        for (char& c : t)
            c = plain[random() % sizeof plain];
        if (i % 8 == 0 && !t.empty()) t[random() % t.size()] = i % 16 ? '"' : '\r';
        texts.push_back(t);
    }
    return texts;
}

TEST(BatchCsv, BytesReadAsTheStreamDoes) {
    for (const std::string& text : Texts()) {
        std::vector<Read> stream = FromStream(text), bytes = FromBytes(text);
        for (Read& r : bytes)
            r.end = r.nextLine = 0;
        EXPECT_EQ(bytes, stream) << '"' << text << '"';
    }
}

// Views of the bytes, or copies where a field's text is not its bytes, give the records read
// into strings; a record read into the same fields again leaves nothing of the one before.
TEST(BatchCsv, FieldsViewedAreTheRecordsRead) {
    for (const std::string& text : Texts())
        ASSERT_EQ(ViewsFromBytes(text, 3), FromBytes(text, 3)) << '"' << text << '"';
    const std::string text = "\"a\"\"b\",\"c\"d,e\n\"\"\"\",f,\"g\"\"\nh\"\"\"\n";
    CsvReader reader(text);
    CsvFields fields;
    ASSERT_TRUE(reader.Next(fields));
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0], "a\"b");
    EXPECT_EQ(fields[1], "cd");
    EXPECT_TRUE(reader.Malformed());
    ASSERT_TRUE(reader.Next(fields));
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0], "\"");
    EXPECT_EQ(fields[1], "f");
    EXPECT_EQ(fields[2], "g\"\nh\"");
    EXPECT_FALSE(reader.Malformed());
    EXPECT_FALSE(reader.Next(fields));
    // From a stream, the fields show the record read.
    std::istringstream in(text);
    CsvReader streamReader(in);
    ASSERT_TRUE(streamReader.Next(fields));
    EXPECT_EQ(fields[0], "a\"b");
}

TEST(BatchCsv, TheScannerFindsTheReadersRecords) {
    for (const std::string& text : Texts()) {
        SCOPED_TRACE('"' + text + '"');
        const std::vector<Read> records = FromBytes(text, 7);
        // The whole input.
        CsvRecordScanner all(text, 7, true);
        std::size_t i = 0;
        for (; all.Next(); ++i) {
            ASSERT_LT(i, records.size());
            EXPECT_EQ(all.Position(), records[i].end);
            EXPECT_EQ(all.Line(), records[i].nextLine);
            EXPECT_EQ(all.Blank(), IsBlankRecord(records[i].fields));
        }
        EXPECT_EQ(i, records.size());
        // Any first part of it, more to come: only records that are whole, every record with a
        // byte after it, and the parts between those ends read alone as they do in the whole.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            CsvRecordScanner part(std::string_view(text).substr(0, cut), 7, false);
            std::size_t j = 0, from = 0, line = 7;
            for (; part.Next(); ++j) {
                ASSERT_LT(j, records.size());
                ASSERT_EQ(part.Position(), records[j].end) << cut;
                EXPECT_EQ(part.Line(), records[j].nextLine);
                EXPECT_EQ(part.Blank(), IsBlankRecord(records[j].fields));
            }
            for (std::size_t k = j; k < records.size(); ++k)
                EXPECT_GE(records[k].end, cut) << "record " << k << " not passed in " << cut;
            if (j == 0) continue;
            const std::vector<Read> alone =
                FromBytes(std::string_view(text).substr(from, part.Position() - from), line);
            ASSERT_EQ(alone.size(), j);
            for (std::size_t k = 0; k < j; ++k) {
                EXPECT_EQ(alone[k].fields, records[k].fields);
                EXPECT_EQ(alone[k].line, records[k].line);
                EXPECT_EQ(alone[k].malformed, records[k].malformed);
            }
        }
    }
}

// The field writer as it was, appending char by char: the in-place writer must agree with it.
void OldAppendCsvField(std::string& out, std::string_view text) {
    bool needs = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    for (size_t i = 0; !needs && i < text.size(); ++i)
        needs = text[i] == ',' || text[i] == '"' || text[i] == '\n' || text[i] == '\r';
    if (!needs) {
        out.append(text);
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Every length up to past a few words, each char that quotes at every place, and random texts;
// nothing is written beyond the room the writer asks for.
TEST(BatchCsv, FieldsWrittenInPlaceAreTheAppendedOnes) {
    std::vector<std::string> texts;
    const std::string quoting = ",\"\r\n ";
    for (size_t n = 0; n <= 34; ++n) {
        texts.emplace_back(n, 'a');
        for (size_t i = 0; i < n; ++i)
            for (char c : quoting) {
                std::string t(n, 'a');
                t[i] = c;
                texts.push_back(t);
            }
    }
    std::mt19937 random(21);
    const char alphabet[] = {'a', ' ', ',', '"', '\r', '\n', '\t', '-', ':', '\x80', '\0', 'z'};
    for (int i = 0; i < 20000; ++i) {
        // Mostly plain texts, so that one char that quotes is often alone.
        std::string t(random() % 40, 'x');
        for (char& c : t)
            if (random() % 8 == 0) c = alphabet[random() % sizeof alphabet];
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        std::string want;
        OldAppendCsvField(want, t);
        std::string buf(CsvFieldRoom(t.size()) + 16, '#');
        char* end = WriteCsvField(buf.data(), t);
        ASSERT_EQ(std::string(buf.data(), end), want) << t;
        ASSERT_EQ(buf.substr(CsvFieldRoom(t.size())), std::string(16, '#')) << t;
        std::string appended = "x";
        AppendCsvField(appended, t);
        ASSERT_EQ(appended, "x" + want) << t;
    }
}

} // namespace
} // namespace velko::cli
