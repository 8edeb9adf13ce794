// velko-cli batch: one design per CSV row, one result row per design. A bad row is reported in
// its own result row and the batch goes on.

#include "BatchWorkers.h"
#include "CliArgs.h"
#include "Command.h"
#include "Csv.h"
#include "DesignSession.h"
#include "Json.h"

#include "app/TxVelkoCoilDlg.h"
#include "files/TxFormat.h"
#include "files/TxShortestText.h"
#include "fluids/TxFluid.h"
#include "fluids/TxRefrig.h"
#include "model/TxCondCoil.h"
#include "units/TxUnits.h"

#include <cstdint>
#include <iterator>
#include <memory>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <cstdlib>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <unistd.h>

namespace velko::cli {

namespace {

// Options that make no sense per row: where the data is, how the output looks, files written.
bool IsRowOption(const std::string& name) {
    return DesignValuedOptions().count(name) && name != "data-dir" && name != "save" &&
           name != "units" && name != "jobs";
}

class BatchCommand : public Command {
public:
    std::string Name() const override { return "batch"; }
    std::string Summary() const override { return "one design per CSV row, one result row each"; }
    std::string Help() const override {
        return "Usage: velko-cli batch FILE.csv|- [design options] [--units metric|imperial]\n"
               "                        [--jobs N] [--data-dir DIR]\n\n"
               "Reads designs from a CSV file (or standard input for -): the first row names the\n"
               "columns, after the design options without \"--\": design, model, maker, tube,\n"
               "barometer, altitude, air-on, velocity, volume, mass-flow, refrigerant,\n"
               "condensing, subcooling, factors, no-fouling, and duty and by to size the coil\n"
               "(as velko-cli size). A column \"id\" is copied to the output. An empty cell, or\n"
               "a column left out, takes the value given on the command line, else the\n"
               "first-run default; no row inherits anything from the row before. Values may\n"
               "carry units (\"95F/75F\", \"6250cfm\"); without, they are in the --units "
               "system.\n\n"
               "Writes one CSV row per design to standard output, in input order:\n"
               "  row, id, Qt, DbOut and WbOut (off-coil air), AirPressureDrop,\n"
               "  FluidPressureDrop, ConnectionSize (empty when no line size fits), then what\n"
               "  was used or chosen: Model, Height, Length, Rows, Fins (per inch), Circuits,\n"
               "  AirVolume, FaceVelocity, MassFlow (refrigerant), and Status, StatusText, met\n"
               "  (yes or no after a sizing: whether it met the duty within 0.5 %), checks\n"
               "  (the engineering check's findings, severity:code separated by \";\"), error.\n"
               "Units: metric (default) kW, °C, Pa, kPa, mm, m³/s, m/s, kg/s; imperial Btu/hr,\n"
               "°F, InchWg, Psi, inch, cfm, fpm, lb/hr.\n"
               "A row whose values cannot be read, or whose design cannot be solved, says why\n"
               "in the error column; the other rows are not affected.\n\n"
               "--jobs N solves blocks of rows in N worker processes (default: every core);\n"
               "the output is the same bytes for any N. Rows stream: memory stays bounded\n"
               "whatever the length of the file.\n\n"
               "Exit status: 0 when every row solved, 1 when any row failed, ended with a\n"
               "non-zero status, did not meet its duty or had an error finding, 2 for a usage "
               "error (bad header, bad option), 3 when the file\n"
               "cannot be read.\n";
    }

    int Run(const std::vector<std::string>& words, std::ostream& out) override {
        std::set<std::string> valued;
        for (const auto& n : DesignValuedOptions())
            if (n != "save") valued.insert(n);
        valued.insert("jobs");
        CliArgs args(words, valued, {"no-fouling", "use-settings"});
        if (args.Positional().size() != 1)
            throw UsageError("batch: give one CSV file, or - for standard input");
        const std::string file = args.Positional()[0];
        DesignInputs defaults = ReadDesignInputs(args);
        int jobs = AvailableCores();
        if (auto j = args.Value("jobs")) {
            if (!TryStrToInt(Trim(*j), jobs) || jobs < 1 || jobs > 1024)
                throw UsageError("--jobs: '" + *j + "' is not a number of processes (1 to 1024)");
        }

        int fd = STDIN_FILENO;
        if (file != "-") {
            std::error_code ec;
            if (std::filesystem::is_directory(file, ec))
                throw FileError("batch: cannot read '" + file + "': it is a folder");
            fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) throw FileError("batch: cannot read '" + file + "'");
        }
        struct CloseInput {
            int fd;
            ~CloseInput() {
                if (fd != STDIN_FILENO) ::close(fd);
            }
        } closeInput{fd};
        // The input is read in large pieces and handed on in blocks of whole records; the
        // records are taken apart where the block is solved (in a worker, with --jobs).
        CsvBlockReader reader(fd);
        // A read that fails part way is a file that cannot be read, not the end of the designs.
        auto checkRead = [&] {
            if (reader.Failed())
                throw FileError("batch: cannot read '" + file + "': a read failed");
        };
        CsvRecord header;
        bool headerMalformed = false;
        const bool gotHeader = reader.Header(header, headerMalformed);
        checkRead();
        if (!gotHeader || (header.size() == 1 && Trim(header[0]).empty()))
            throw UsageError("batch: '" + file + "' has no header row");
        if (headerMalformed)
            throw UsageError("batch: the header row of '" + file + "' has unbalanced quotes");
        // Column names: the option names, case and "--" ignored.
        for (auto& h : header) {
            std::string name = Trim(h);
            if (columns_.empty() && name.size() >= 3 &&
                static_cast<unsigned char>(name[0]) == 0xEF) // UTF-8 byte order mark
                name = name.substr(3);
            if (name.compare(0, 2, "--") == 0) name = name.substr(2);
            for (auto& ch : name)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (name == "id") {
                idColumn_ = static_cast<int>(columns_.size());
            } else if (!IsRowOption(name) && name != "no-fouling") {
                throw UsageError("batch: unknown column '" + h + "' in '" + file + "'");
            }
            for (const auto& c : columns_)
                if (c == name)
                    throw UsageError("batch: column '" + h + "' given twice in '" + file + "'");
            columns_.push_back(name);
        }

        const bool useSettings = args.Flag("use-settings");
        PrepareProcess(args.Value("data-dir"), useSettings);
        // The library file is read once per refrigerant, not at every change of refrigerant.
        RefrigLib().KeepSections(true);
        auto owned = std::make_unique<DesignSession>(useSettings);
        DesignSession& session = *owned;
        session.FindingTexts(false); // the rows show the findings' codes
        session_ = &session;
        defaults_ = &defaults;
        imperial_ = defaults.units && *defaults.units == "imperial";
        out << OutputHeader();
        out.flush();

        // Rows are read a block at a time. The first block is solved here; a longer input is
        // spread over worker processes (--jobs), each solving whole blocks.
        bool anyFailed = false;
        long long rowsBefore = 0;
        std::unique_ptr<WorkerPool> pool;
        auto writeResult = [&](std::string_view text, bool failed) {
            out << text;
            anyFailed = anyFailed || failed;
        };
        const size_t blockRows = jobs > 1 ? kWorkerBlockRows : kBlockRows;
        for (;;) {
            // The block's records as they stand in what was read (valid until the next block).
            std::string_view records;
            size_t firstLine = 0, count = 0;
            if (!reader.NextBlock(blockRows, records, firstLine, count)) {
                checkRead();
                break;
            }
            const long long before = rowsBefore;
            rowsBefore += static_cast<long long>(count);
            if (jobs > 1 && (pool || !reader.AtEnd())) {
                // A worker's block: the number of rows before it and its first line, then its
                // records.
                std::string block;
                block.reserve(16 + records.size());
                PutU64(block, static_cast<std::uint64_t>(before));
                PutU64(block, static_cast<std::uint64_t>(firstLine));
                block.append(records);
                if (!pool) {
                    pool = std::make_unique<WorkerPool>(
                        jobs,
                        [this](const std::string& b) {
                            size_t at = 0;
                            const auto rows = static_cast<long long>(GetU64(b, at));
                            const auto line = static_cast<size_t>(GetU64(b, at));
                            BlockResult r;
                            r.failed = SolveBlock(rows, line, std::string_view(b).substr(at));
                            r.text.assign(text_.Data(), text_.Size());
                            return r;
                        },
                        writeResult);
                    // As many workers as the input has blocks for, all at once (an input read
                    // whole shows how many blocks are left).
                    size_t blocks = static_cast<size_t>(jobs);
                    if (reader.AllRead())
                        blocks = 1 + reader.BytesLeft() / std::max<size_t>(block.size(), 1) + 1;
                    pool->StartWorkers(static_cast<int>(std::min<size_t>(blocks, 1024)));
                }
                pool->Submit(std::move(block));
            } else {
                const bool failed = SolveBlock(before, firstLine, records);
                writeResult(std::string_view(text_.Data(), text_.Size()), failed);
            }
        }
        if (pool) pool->Finish();
        out.flush();
        session.Close();
        session_ = nullptr;
        // After a long batch the session holds tens of thousands of kept texts and numbers,
        // which would be freed one by one just before the process ends and gives all its memory
        // back at once: the session is kept to the end instead (the one of an earlier batch in
        // the same process is freed here).
        static std::unique_ptr<DesignSession>* last = new std::unique_ptr<DesignSession>();
        *last = std::move(owned);
        return anyFailed ? 1 : 0;
    }

private:
    static constexpr size_t kBlockRows = 1 << 13;
    // Small blocks: the last ones to finish leave the other workers idle for less time, and a
    // block costs the workers no more per row than a long one (each row re-seeds the design).
    static constexpr size_t kWorkerBlockRows = 1 << 8;

    // The quantities and base units of the result columns, for --units.
    struct OutColumn {
        const char* name;
        TUnitsType quantity;
        int baseIndex;
    };
    static constexpr OutColumn kNumberColumns[] = {
        {"Qt", utDutyPrim, 0},
        {"DbOut", utTemperature, 0},
        {"WbOut", utTemperature, 0},
        {"AirPressureDrop", utAirPressDrop, 1},
        {"FluidPressureDrop", utPressure, 0},
        {"ConnectionSize", utLengthMeasure, 2},
        {"Height", utLengthMeasure, 2},
        {"Length", utLengthMeasure, 2},
        {"Rows", utNone, 0},
        {"Fins", utNone, 0},
        {"Circuits", utNone, 0},
        {"AirVolume", utAirFlowPrim, 0},
        {"FaceVelocity", utVelocity, 0},
        {"MassFlow", utMassFlowGas, 0},
    };

    static std::string OutputHeader() {
        std::string h = "row,id";
        for (const OutColumn& c : kNumberColumns) {
            h += ',';
            h += c.name;
            if (std::string_view(c.name) == "ConnectionSize") h += ",Model";
        }
        return h + ",Status,StatusText,met,checks,error\n";
    }

    // The room a number's cell needs where it is written: the comma, the text and the scratch
    // its writer may use past the text.
    static constexpr size_t kNumberRoom = 1 + kShortestTextRoom;
    // The longest a number's cell is: the comma and at most 24 chars.
    static constexpr size_t kNumberCell = 1 + 24;

    // ",value" written at `at`, as JsonWriter::NumberText writes it (numbers never need quotes);
    // returns its end. `at` has kNumberRoom chars of room.
    [[gnu::always_inline]] char* PutNumber(char* at, int column, double value) {
        *at++ = ',';
        if (imperial_ && kNumberColumns[column].quantity != utNone) {
            // The unit choices stay as they are for the whole run: each column's conversion
            // is looked up once.
            const OutColumn& c = kNumberColumns[column];
            Conversion& k = conversions_[static_cast<size_t>(column)];
            if (!k.known) {
                std::string symbol, format;
                GetUnitsInfo(c.quantity, ImperialUnitsIndex(c.quantity, 0), c.baseIndex, symbol,
                             k.factor, k.offset, format);
                k.known = true;
            }
            value = ToDisplayUnits(value, k.factor, k.offset);
        }
        if (!std::isfinite(value)) {
            std::memcpy(at, "null", 4);
            return at + 4;
        }
        return WriteShortest(at, value);
    }

    // The result lines of a block, one after another: room is made for what comes next and the
    // bytes are written straight into it (no string operation per cell).
    class LineBuffer {
    public:
        size_t Size() const { return size_; }
        const char* Data() const { return data_.get(); }
        void Clear() { size_ = 0; }
        // Where the next bytes go, with at least `room` chars free there.
        char* Room(size_t room) {
            if (capacity_ - size_ < room) Grow(room);
            return data_.get() + size_;
        }
        // The bytes up to `end` (from the last Room) are in the buffer.
        void End(const char* end) { size_ = static_cast<size_t>(end - data_.get()); }
        void Truncate(size_t size) { size_ = size; }

    private:
        // realloc: a large buffer grows by remapping its pages, not by copying them.
        void Grow(size_t room) {
            const size_t capacity = std::max(2 * capacity_, size_ + room + 4096);
            void* data = std::realloc(data_.get(), capacity);
            if (!data) throw std::bad_alloc();
            data_.release();
            data_.reset(static_cast<char*>(data));
            capacity_ = capacity;
        }
        struct Free {
            void operator()(char* p) const { std::free(p); }
        };
        std::unique_ptr<char, Free> data_;
        size_t size_ = 0, capacity_ = 0;
    };

    // A block's records as CSV bytes (whole records, blank ones included), the first on line
    // `firstLine`, after `rowsBefore` rows, solved into text_ (their result lines in input order);
    // true when a row failed. The rows are solved grouped by refrigerant (a change of refrigerant
    // costs more than anything else a row changes) and written in their own order. A row's numbers
    // do not depend on the rows solved before it (see DesignSession), so the grouping and the split
    // into blocks change nothing but the time.
    bool SolveBlock(long long rowsBefore, size_t firstLine, std::string_view records) {
        CsvReader reader(records, firstLine);
        if (readers_.empty()) MakeReaders(*defaults_);
        // The block's cells, all in one list of views of its bytes; the jobs are kept, with
        // the room of their strings, from block to block.
        CsvFields& cells = cells_;
        cells.clear();
        std::vector<Job>& jobs = jobs_;
        size_t count = 0;
        errorsUsed_ = 0;
        StartGroups();
        for (size_t first = 0; reader.Append(cells); first = cells.size()) {
            const size_t fields = cells.size() - first;
            if (fields == 1 && TrimmedView(cells[first]).empty()) { // blank line
                cells.truncate(first);
                continue;
            }
            const size_t line = reader.Line();
            const bool malformed = reader.Malformed();
            if (count == jobs.size()) jobs.emplace_back();
            Job& job = jobs[count++];
            job.first = first;
            job.record = cells[first].data();
            job.error = 0;
            if (idColumn_ >= 0 && idColumn_ < static_cast<int>(fields))
                job.id = cells[first + static_cast<size_t>(idColumn_)];
            else
                job.id = {};
            if (malformed)
                SetError(job, Format("line %d: unbalanced quotes", static_cast<int>(line)));
            else if (fields != columns_.size())
                SetError(job, Format("line %d has %d fields, the header %d",
                                     static_cast<int>(line), static_cast<int>(fields),
                                     static_cast<int>(columns_.size())));
            // The refrigerant the row's inputs will name (RowInputs), its group found by the
            // name in upper case (UpperCase). A row whose inputs turn out not to read is solved in
            // its group all the same: it touches no design, so where it comes changes nothing.
            std::string_view refrigerant = defaultKey_;
            if (!job.error && refrigerantColumn_ >= 0) {
                const std::string_view cell =
                    TrimmedView(cells[first + static_cast<size_t>(refrigerantColumn_)]);
                if (!cell.empty()) refrigerant = cell;
            }
            job.group = GroupOf(refrigerant);
        }
        const std::vector<size_t>& order = RefrigerantOrder(jobs, count);
        // The lines go one after another into one buffer, in solving order, and are then
        // copied out in input order.
        LineBuffer& solved = solved_;
        solved.Clear();
        static const std::string kNoError;
        // One set of inputs serves every row, with the room of its texts.
        DesignInputs& design = design_;
        // The rows are taken in another order than they were read, and a row's solve pushes
        // out of the caches what the rows before it left there: the jobs a few rows ahead, and
        // the cells and bytes of the ones after the next, are asked for while this one is solved.
        const std::string_view* views = cells.Views();
        const size_t columns = columns_.size();
        auto fetch = [](const void* from, size_t size) {
            const char* p = static_cast<const char*>(from);
            for (size_t at = 0; at < size; at += 64)
                __builtin_prefetch(p + at);
            if (size > 0) __builtin_prefetch(p + size - 1);
        };
        constexpr size_t kJobAhead = 3, kRowAhead = 2, kOrderAhead = 16;
        bool anyFailed = false;
        for (size_t k = 0; k < std::min(count, kJobAhead); ++k)
            fetch(&jobs[order[k]], sizeof(Job));
        for (size_t k = 0; k < count; ++k) {
            const size_t index = order[k];
            if (k + kOrderAhead < count) __builtin_prefetch(&order[k + kOrderAhead]);
            if (k + kJobAhead < count) fetch(&jobs[order[k + kJobAhead]], sizeof(Job));
            if (k + kRowAhead < count) {
                const Job& next = jobs[order[k + kRowAhead]];
                // (A row may have fewer fields than the header.)
                fetch(views + next.first,
                      std::min(columns, cells.size() - next.first) * sizeof(std::string_view));
                fetch(next.record, 64);
            }
            Job& job = jobs[index];
            job.start = solved.Size();
            if (!job.error) {
                try {
                    RowInputs(*defaults_, cells, job.first, design);
                } catch (const std::exception& e) {
                    SetError(job, e.what());
                }
            }
            const bool ok = Solve(design, job.error ? errors_[job.error - 1] : kNoError,
                                  rowsBefore + static_cast<long long>(index) + 1, job.id, solved);
            anyFailed = !ok || anyFailed;
            job.size = solved.Size() - job.start;
        }
        // Input order: read from where each line was written, a few lines ahead.
        text_.Clear();
        char* to = text_.Room(solved.Size());
        constexpr size_t kAhead = 8;
        for (size_t i = 0; i < count; ++i) {
            if (i + kAhead < count)
                fetch(solved.Data() + jobs[i + kAhead].start, jobs[i + kAhead].size);
            const Job& job = jobs[i];
            std::memcpy(to, solved.Data() + job.start, job.size);
            to += job.size;
        }
        text_.End(to);
        return anyFailed;
    }

    struct Job {
        size_t first = 0;              // the row's first cell in cells_
        std::string_view id;           // its id cell
        const char* record = nullptr;  // where its bytes start
        size_t start = 0;              // the result line in solved_
        size_t size = 0;
        std::uint32_t group = 0;       // its refrigerant's (GroupOf)
        std::uint32_t error = 0;       // errors_[error - 1], or 0
    };

    // A row's error, in a text kept with its room from block to block.
    void SetError(Job& job, std::string_view text) {
        if (errorsUsed_ == errors_.size()) errors_.emplace_back();
        errors_[errorsUsed_].assign(text.data(), text.size());
        job.error = static_cast<std::uint32_t>(++errorsUsed_);
    }

    // The refrigerant groups of a block: each name in upper case (ASCII letters only, as
    // UpperCase), found in a small table open by address (a slot holds its group + 1, or 0), at
    // least twice as large as the names are many.
    static std::uint64_t KeyHash(std::string_view key) {
        // The chars with 0x20 set, the same for a letter of either case (other chars may meet
        // in the hash, never in SameKey), a rotation apart, mixed by one product at the end.
        std::uint64_t h = key.size();
        for (char c : key)
            h = ((h << 7) | (h >> 57)) ^ (static_cast<unsigned char>(c) | 0x20u);
        return (h * 0x9E3779B97F4A7C15ull) >> 32;
    }
    // Whether `key` in upper case is `upper`.
    static bool SameKey(std::string_view key, const std::string& upper) {
        if (key.size() != upper.size()) return false;
        for (size_t i = 0; i < key.size(); ++i) {
            char c = key[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != upper[i]) return false;
        }
        return true;
    }
    void StartGroups() {
        keysUsed_ = 0;
        keySlots_.assign(64, 0);
    }
    std::uint32_t GroupOf(std::string_view key) {
        std::vector<std::uint32_t>& slots = keySlots_;
        size_t mask = slots.size() - 1;
        size_t j = static_cast<size_t>(KeyHash(key)) & mask;
        while (slots[j] && !SameKey(key, keys_[slots[j] - 1]))
            j = (j + 1) & mask;
        if (slots[j]) return slots[j] - 1;
        if (keysUsed_ == keys_.size()) keys_.emplace_back();
        std::string& upper = keys_[keysUsed_];
        upper.assign(key.data(), key.size());
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const auto group = static_cast<std::uint32_t>(keysUsed_++);
        if (2 * keysUsed_ > slots.size()) { // grown: every name placed again
            slots.assign(2 * slots.size(), 0);
            mask = slots.size() - 1;
            for (size_t k = 0; k < keysUsed_; ++k) {
                size_t at = static_cast<size_t>(KeyHash(keys_[k])) & mask;
                while (slots[at])
                    at = (at + 1) & mask;
                slots[at] = static_cast<std::uint32_t>(k + 1);
            }
        } else {
            slots[j] = group + 1;
        }
        return group;
    }

    // The rows' solving order: grouped by refrigerant in ascending order of the upper-case
    // names, each group in input order (what a stable sort by the name gives), by counting.
    // (The block's jobs are the first `rows` of `jobs`.)
    const std::vector<size_t>& RefrigerantOrder(const std::vector<Job>& jobs, size_t rows) {
        const size_t groups = keysUsed_;
        std::vector<size_t>& byKey = byKey_;
        byKey.resize(groups);
        for (size_t k = 0; k < groups; ++k)
            byKey[k] = k;
        std::sort(byKey.begin(), byKey.end(),
                  [&](size_t a, size_t b) { return keys_[a] < keys_[b]; });
        // Where each group starts in the order.
        std::vector<size_t>& first = groupFirst_;
        first.assign(groups, 0);
        for (size_t i = 0; i < rows; ++i)
            ++first[jobs[i].group];
        size_t at = 0;
        for (size_t k : byKey) {
            const size_t n = first[k];
            first[k] = at;
            at += n;
        }
        std::vector<size_t>& order = order_;
        order.resize(rows);
        for (size_t i = 0; i < rows; ++i)
            order[first[jobs[i].group]++] = i;
        return order;
    }

    // Solves one row into its result line, appended to `out`; false when the row failed. The
    // line is written field by field (CSV quoting where a text needs it).
    bool Solve(DesignInputs& design, const std::string& readError, long long row,
               std::string_view id, LineBuffer& out) {
        DesignSession& session = *session_;
        constexpr size_t kNumbers = std::size(kNumberColumns) + 1; // and the model
        // Digits and fixed words need no CSV quoting: written as they are.
        auto put = [](char* at, std::string_view text) {
            std::memcpy(at, text.data(), text.size());
            return at + text.size();
        };
        // The row number (20 digits at most) and its comma, then the id.
        char* at = out.Room(21 + CsvFieldRoom(id.size()));
        at = WriteWholeText(at, static_cast<std::uint64_t>(row));
        *at++ = ',';
        at = WriteCsvField(at, id);
        out.End(at);
        const size_t head = out.Size();
        // ",text" for a text that may need quotes.
        auto field = [&out](std::string_view text) {
            char* to = out.Room(1 + CsvFieldRoom(text.size()));
            *to++ = ',';
            out.End(WriteCsvField(to, text));
        };
        bool ok = true;
        try {
            if (!readError.empty()) throw UsageError(readError);
            session.ApplyRowInPlace(design);
            SolveOutcome& o = outcome_; // kept with its room from row to row
            session.Solve(design, false, o);
            TCondCoil& c = session.Coil();
            if (o.DataError) {
                // A solve that raised leaves the off-coil air and the pressure drops of the
                // design solved before it: no numbers, only the status and the reason.
                at = out.Room(kNumbers);
                std::memset(at, ',', kNumbers);
                out.End(at + kNumbers);
            } else {
                // A sizing search moves the condensing temperature the line size is looked up
                // by: its kept fluid terms come into the cache while the pressure drops are
                // worked out.
                if (design.duty) c.PrefetchConnectionSize();
                const double airDp = c.AirPressureDrop();
                // Evaluated by the check already, where it was (the same call on the same coil).
                const double fluidDp = o.FluidPressureDrop.Known ? o.FluidPressureDrop.Value
                                                                 : c.FluidPressureDrop();
                const int pipe = c.ConnectionSize();
                const TModelRec& m = c.Tube->Rec();
                const std::string& model = c.Tube->ModelString(); // GetModel's, without copies
                // The numbers' cells are written at once; each has its writer's room where it
                // starts (the last ones' scratch included).
                at = out.Room((kNumbers - 2) * kNumberCell + kNumberRoom + 1 +
                              CsvFieldRoom(model.size()));
                at = PutNumber(at, 0, c.Qt);
                at = PutNumber(at, 1, c.AirOut->db);
                at = PutNumber(at, 2, c.AirOut->wb);
                at = PutNumber(at, 3, airDp);
                at = PutNumber(at, 4, fluidDp);
                // No line size fits: an empty cell, not a length.
                if (pipe > 0)
                    at = PutNumber(at, 5, pipe);
                else
                    *at++ = ',';
                *at++ = ',';
                at = WriteCsvField(at, model);
                at = PutNumber(at, 6, m.fHeight * 1000);
                at = PutNumber(at, 7, m.fLength * 1000);
                at = PutNumber(at, 8, m.Rows);
                at = PutNumber(at, 9, m.fpi);
                at = PutNumber(at, 10, m.Circ);
                at = PutNumber(at, 11, c.AirVolume);
                at = PutNumber(at, 12, c.FaceVelocity);
                at = PutNumber(at, 13, session.Design().Refrig().m);
                out.End(at);
            }
            // The status (a small number and one word), and whether a sizing met its duty
            // (empty for a rating).
            const std::string_view statusName = SolveStatusName(c.Status);
            at = out.Room(32 + statusName.size());
            *at++ = ',';
            at = WriteSmallWholeText(at, c.Status);
            *at++ = ',';
            at = put(at, statusName);
            *at++ = ',';
            at = put(at, o.Searched ? (o.Search.Met ? "yes" : "no") : "");
            out.End(at);
            // The check's findings as "severity:code" separated by ";": the check's own words
            // (letters and hyphens), which need no quotes.
            char separator = ',';
            for (const TCheckCode& f : o.Codes) {
                const std::string_view code = f.Code;
                at = out.Room(sizeof ",warning:" + code.size());
                *at++ = separator;
                at = put(at, CheckSeverityName(f.Severity));
                *at++ = ':';
                out.End(put(at, code));
                separator = ';';
            }
            if (o.Codes.empty()) {
                at = out.Room(1);
                *at++ = ',';
                out.End(at);
            }
            std::string error;
            if (o.DataError)
                error = "Data Error...: " + o.Error;
            else if (o.Searched && !o.Search.Met)
                error =
                    Format("the %s search did not meet %0.3f kW: ", design.by.value_or("face-area"),
                           o.Search.Duty) +
                    o.Search.StatusText;
            else if (o.SearchStatus)
                error = Format("the %s search ended with status %d (%s)",
                               design.by.value_or("face-area"), o.SearchStatus,
                               SolveStatusName(static_cast<std::uint8_t>(o.SearchStatus)));
            field(error);
            ok = o.ExitStatus() == 0;
        } catch (const std::exception& e) {
            out.Truncate(head);
            at = out.Room(kNumbers + 4);
            std::memset(at, ',', kNumbers + 4);
            out.End(at + kNumbers + 4);
            field(e.what());
            ok = false;
        }
        at = out.Room(1);
        *at++ = '\n';
        out.End(at);
        return ok;
    }

    // The row's values over the command line's, into `row` (the inputs of an earlier row, or
    // new ones): what fresh inputs would hold. Each column's option is resolved once (the
    // header is fixed); a row's values are read straight from its cells.
    // The row of cells[first...] (a cell per column).
    void RowInputs(const DesignInputs& defaults, const CsvFields& cells, size_t first,
                   DesignInputs& row) {
        // Emptied as fresh inputs are, but for the texts the columns set.
        for (auto field : clearedTexts_)
            (row.*field).reset();
        row.tube.reset();
        row.barometer.reset();
        row.altitude.reset();
        row.velocity.reset();
        row.volume.reset();
        row.massFlow.reset();
        row.condensing.reset();
        row.subcooling.reset();
        row.factors.reset();
        row.noFouling = false;
        row.duty.reset();
        row.texts.clear();
        row.cellTexts.clear();
        row.units = defaults.units; // the row's values are read in the same units
        if (textColumns_ + defaults.texts.size() > 0) {
            row.texts.reserve(textColumns_ + defaults.texts.size());
            row.cellTexts.reserve(textColumns_);
        }
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (static_cast<int>(i) == idColumn_) continue;
            const std::string_view cell = TrimmedView(cells[first + i]);
            const DesignOptionReader& reader = readers_[i];
            if (!cell.empty())
                reader.Set(row, cell);
            else if (auto field = reader.TextField())
                (row.*field).reset();
        }
        // The command line fills what the row leaves out; a row's choice of one of a pair of
        // alternatives (barometer or altitude, one of the airflows) replaces the default's.
        // Filled in place: every field of DesignInputs is named here.
        if (!defaults.texts.empty())
            row.texts.insert(row.texts.begin(), defaults.texts.begin(), defaults.texts.end());
        if (!row.design) row.design = defaults.design;
        if (!row.model) row.model = defaults.model;
        if (row.maker || row.tube || row.tubeName) {
            if (!row.maker) row.maker = defaults.maker;
        } else {
            row.maker = defaults.maker;
            row.tube = defaults.tube;
            row.tubeName = defaults.tubeName;
        }
        if (!row.barometer && !row.altitude) {
            row.barometer = defaults.barometer;
            row.altitude = defaults.altitude;
        }
        if (!row.airOn) row.airOn = defaults.airOn;
        if (!row.velocity && !row.volume && !row.massFlow) {
            row.velocity = defaults.velocity;
            row.volume = defaults.volume;
            row.massFlow = defaults.massFlow;
        }
        if (!row.refrigerant) row.refrigerant = defaults.refrigerant;
        if (!row.condensing) row.condensing = defaults.condensing;
        if (!row.subcooling) row.subcooling = defaults.subcooling;
        if (!row.factors) row.factors = defaults.factors;
        row.noFouling = row.noFouling || defaults.noFouling;
        row.save = defaults.save;
        if (!row.duty) row.duty = defaults.duty;
        if (!row.by) row.by = defaults.by;
        CheckDesignInputs(row);
    }

    // Each column's reader, and what RowInputs and the solving order need of them.
    void MakeReaders(const DesignInputs& defaults) {
        const bool imperial = defaults.units && *defaults.units == "imperial";
        readers_.reserve(columns_.size());
        for (const std::string& name : columns_)
            readers_.emplace_back(name, imperial);
        for (const DesignOptionReader& r : readers_)
            if (r.KeepsText()) ++textColumns_;
        // The text fields a column sets: left as the row before had them until the column's
        // cell is read (into their strings), then emptied if the cell is empty.
        std::array<bool, kTextFields> kept{};
        for (const DesignOptionReader& r : readers_)
            for (size_t f = 0; f < kTextFields; ++f)
                if (r.TextField() && r.TextField() == kTextFieldsOf[f]) kept[f] = true;
        for (size_t f = 0; f < kTextFields; ++f)
            if (!kept[f]) clearedTexts_.push_back(kTextFieldsOf[f]);
        for (size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i] == "refrigerant") refrigerantColumn_ = static_cast<int>(i);
        defaultKey_ = defaults.refrigerant.value_or(std::string());
    }

    // Every text field of DesignInputs but units (which RowInputs sets from the command line).
    using TextField = std::optional<std::string> DesignInputs::*;
    static constexpr size_t kTextFields = 8;
    static constexpr TextField kTextFieldsOf[kTextFields] = {
        &DesignInputs::design, &DesignInputs::model,       &DesignInputs::maker,
        &DesignInputs::tubeName, &DesignInputs::airOn, &DesignInputs::refrigerant,
        &DesignInputs::save,   &DesignInputs::by};

    // The cell without the blanks (and control characters) around it, as Trim gives it.
    static std::string_view TrimmedView(std::string_view s) {
        size_t begin = 0, end = s.size();
        while (begin < end && static_cast<unsigned char>(s[begin]) <= ' ')
            ++begin;
        while (end > begin && static_cast<unsigned char>(s[end - 1]) <= ' ')
            --end;
        return s.substr(begin, end - begin);
    }

    std::vector<std::string> columns_;
    std::vector<DesignOptionReader> readers_; // one per column, made at the first row
    size_t textColumns_ = 0;                  // of them, the options that keep their texts
    std::vector<TextField> clearedTexts_;     // the text fields no column sets
    int refrigerantColumn_ = -1;
    std::string defaultKey_;                  // the command line's refrigerant
    CsvFields cells_;                         // a block's cells
    DesignInputs design_;                     // the row being solved
    // A block's rows, their solving order and their result lines, kept with their room.
    std::vector<Job> jobs_;
    std::vector<std::string> errors_; // the rows' errors, the first errorsUsed_ of them
    size_t errorsUsed_ = 0;
    std::vector<std::string> keys_;   // the groups' names, the first keysUsed_ of them
    size_t keysUsed_ = 0;
    std::vector<std::uint32_t> keySlots_; // GroupOf's table
    std::vector<size_t> byKey_, groupFirst_, order_;
    LineBuffer solved_;
    LineBuffer text_; // a block's result lines in input order
    SolveOutcome outcome_;
    int idColumn_ = -1;
    DesignSession* session_ = nullptr;
    const DesignInputs* defaults_ = nullptr;
    bool imperial_ = false;
    struct Conversion {
        bool known = false;
        double factor = 1, offset = 0;
    };
    std::array<Conversion, std::size(kNumberColumns)> conversions_{};
};

} // namespace

std::unique_ptr<Command> MakeBatchCommand() {
    return std::make_unique<BatchCommand>();
}

} // namespace velko::cli
