// velko-cli batch: one design per CSV row, one result row per design. A bad row is reported in
// its own result row and the batch goes on.

#include "CliArgs.h"
#include "Command.h"
#include "Csv.h"
#include "DesignSession.h"
#include "Json.h"

#include "files/TxFormat.h"
#include "fluids/TxRefrig.h"
#include "model/TxCondCoil.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace velko::cli {

namespace {

// Options that make no sense per row: where the data is, how the output looks, files written.
bool IsRowOption(const std::string& name) {
    return DesignValuedOptions().count(name) && name != "data-dir" && name != "save" &&
           name != "units";
}

class BatchCommand : public Command {
public:
    std::string Name() const override { return "batch"; }
    std::string Summary() const override { return "one design per CSV row, one result row each"; }
    std::string Help() const override {
        return "Usage: velko-cli batch FILE.csv|- [design options] [--data-dir DIR]\n\n"
               "Reads designs from a CSV file (or standard input for -): the first row names the\n"
               "columns, after the design options without \"--\": design, model, maker, tube,\n"
               "barometer, altitude, air-on, velocity, volume, mass-flow, refrigerant,\n"
               "condensing, subcooling, factors, no-fouling, and duty and by to size the coil\n"
               "(as velko-cli size). A column \"id\" is copied to the output. An empty cell, or\n"
               "a column left out, takes the value given on the command line, else the\n"
               "first-run default; no row inherits anything from the row before.\n\n"
               "Writes one CSV row per design to standard output, in base units:\n"
               "  row, id, Qt (kW), DbOut and WbOut (°C, off-coil air), AirPressureDrop (Pa),\n"
               "  FluidPressureDrop (kPa), ConnectionSize (mm), Status, StatusText, error\n"
               "A row whose values cannot be read, or whose design cannot be solved, says why\n"
               "in the error column; the other rows are not affected.\n\n"
               "Exit status: 0 when every row solved, 1 when any row failed or ended with a\n"
               "non-zero status, 2 for a usage error (bad header, bad option), 3 when the file\n"
               "cannot be read.\n";
    }

    int Run(const std::vector<std::string>& words, std::ostream& out) override {
        std::set<std::string> valued;
        for (const auto& n : DesignValuedOptions())
            if (n != "save" && n != "units") valued.insert(n);
        CliArgs args(words, valued, {"no-fouling", "use-settings"});
        if (args.Positional().size() != 1)
            throw UsageError("batch: give one CSV file, or - for standard input");
        const std::string file = args.Positional()[0];
        DesignInputs defaults = ReadDesignInputs(args);

        std::ifstream fileStream;
        std::istream* in = &std::cin;
        if (file != "-") {
            std::error_code ec;
            if (std::filesystem::is_directory(file, ec))
                throw FileError("batch: cannot read '" + file + "': it is a folder");
            fileStream.open(file, std::ios::binary);
            if (!fileStream) throw FileError("batch: cannot read '" + file + "'");
            in = &fileStream;
        }
        // A read that fails part way is a file that cannot be read, not the end of the designs.
        auto checkRead = [&] {
            if (in->bad()) throw FileError("batch: cannot read '" + file + "': a read failed");
        };
        CsvReader reader(*in);
        CsvRecord header;
        const bool gotHeader = reader.Next(header);
        checkRead();
        if (!gotHeader || (header.size() == 1 && Trim(header[0]).empty()))
            throw UsageError("batch: '" + file + "' has no header row");
        if (reader.Malformed())
            throw UsageError("batch: the header row of '" + file + "' has unbalanced quotes");
        // Column names: the option names, case and "--" ignored.
        std::vector<std::string> columns;
        int idColumn = -1;
        for (auto& h : header) {
            std::string name = Trim(h);
            if (columns.empty() && name.size() >= 3 &&
                static_cast<unsigned char>(name[0]) == 0xEF) // UTF-8 byte order mark
                name = name.substr(3);
            if (name.compare(0, 2, "--") == 0) name = name.substr(2);
            for (auto& ch : name)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (name == "id") {
                idColumn = static_cast<int>(columns.size());
            } else if (!IsRowOption(name) && name != "no-fouling") {
                throw UsageError("batch: unknown column '" + h + "' in '" + file + "'");
            }
            for (const auto& c : columns)
                if (c == name)
                    throw UsageError("batch: column '" + h + "' given twice in '" + file + "'");
            columns.push_back(name);
        }

        const bool useSettings = args.Flag("use-settings");
        PrepareProcess(args.Value("data-dir"), useSettings);
        // The library file is read once per refrigerant, not at every change of refrigerant.
        RefrigLib().KeepSections(true);
        DesignSession session(useSettings);
        out << "row,id,Qt,DbOut,WbOut,AirPressureDrop,FluidPressureDrop,ConnectionSize,Status,"
               "StatusText,error\n";

        // Rows are read a block at a time and solved grouped by refrigerant, because selecting
        // a refrigerant reads the library file; they are written in their own order. A row's
        // numbers do not depend on the rows solved before it (see DesignSession), so the
        // grouping changes nothing but the time.
        struct Job {
            std::string id;
            DesignInputs design;
            std::string error;
            std::string key; // refrigerant, upper case
            std::string line;
        };
        constexpr size_t kBlockRows = 1 << 16;
        bool anyFailed = false;
        long long rowsBefore = 0;
        CsvRecord record;
        std::vector<Job> jobs;
        bool more = true;
        while (more) {
            jobs.clear();
            while (jobs.size() < kBlockRows && (more = reader.Next(record))) {
                checkRead();
                if (record.size() == 1 && Trim(record[0]).empty()) continue; // blank line
                Job job;
                if (idColumn >= 0 && idColumn < static_cast<int>(record.size()))
                    job.id = record[idColumn];
                try {
                    if (reader.Malformed())
                        throw UsageError(
                            Format("line %d: unbalanced quotes", static_cast<int>(reader.Line())));
                    if (record.size() != columns.size())
                        throw UsageError(Format(
                            "line %d has %d fields, the header %d", static_cast<int>(reader.Line()),
                            static_cast<int>(record.size()), static_cast<int>(columns.size())));
                    job.design = RowInputs(defaults, columns, record);
                    job.key = UpperCase(job.design.refrigerant.value_or(std::string()));
                } catch (const std::exception& e) {
                    job.error = e.what();
                }
                jobs.push_back(std::move(job));
            }
            checkRead();
            std::vector<size_t> order(jobs.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t a, size_t b) { return jobs[a].key < jobs[b].key; });
            for (size_t index : order) {
                Job& job = jobs[index];
                anyFailed = !Solve(session, job.design, job.error,
                                   std::to_string(rowsBefore + index + 1), job.id, job.line) ||
                            anyFailed;
            }
            std::string buffer;
            for (Job& job : jobs) {
                buffer += job.line;
                if (buffer.size() > (1u << 16)) {
                    out << buffer;
                    buffer.clear();
                }
            }
            out << buffer;
            rowsBefore += static_cast<long long>(jobs.size());
        }
        out.flush();
        session.Close();
        return anyFailed ? 1 : 0;
    }

private:
    // Solves one row into its result line; false when the row failed.
    static bool Solve(DesignSession& session, const DesignInputs& design,
                      const std::string& readError, const std::string& row, const std::string& id,
                      std::string& line) {
        CsvRecord result = {row, id};
        bool ok = true;
        try {
            if (!readError.empty()) throw UsageError(readError);
            session.ApplyRow(design);
            SolveOutcome o = session.Solve(design, false);
            TCondCoil& c = session.Coil();
            if (o.DataError) {
                // A solve that raised leaves the off-coil air and the pressure drops of the
                // design solved before it: no numbers, only the status and the reason.
                result.insert(result.end(), 6, std::string());
            } else {
                double airDp = c.AirPressureDrop();
                double fluidDp = c.FluidPressureDrop();
                int pipe = c.ConnectionSize();
                result.insert(result.end(),
                              {JsonWriter::NumberText(c.Qt), JsonWriter::NumberText(c.AirOut->db),
                               JsonWriter::NumberText(c.AirOut->wb), JsonWriter::NumberText(airDp),
                               JsonWriter::NumberText(fluidDp), std::to_string(pipe)});
            }
            result.insert(result.end(), {std::to_string(c.Status), SolveStatusName(c.Status)});
            std::string error;
            if (o.DataError)
                error = "Data Error...: " + o.Error;
            else if (o.SearchStatus)
                error = Format("the %s search ended with status %d (%s)",
                               design.by.value_or("face-area"), o.SearchStatus,
                               SolveStatusName(static_cast<std::uint8_t>(o.SearchStatus)));
            result.push_back(error);
            ok = o.ExitStatus() == 0;
        } catch (const std::exception& e) {
            result.resize(2);
            result.insert(result.end(), 8, std::string());
            result.push_back(e.what());
            ok = false;
        }
        line = CsvLine(result);
        return ok;
    }

    static DesignInputs RowInputs(const DesignInputs& defaults,
                                  const std::vector<std::string>& columns,
                                  const CsvRecord& record) {
        DesignInputs row;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i] == "id") continue;
            std::string cell = Trim(record[i]);
            if (!cell.empty()) SetDesignOption(row, columns[i], cell);
        }
        // The command line fills what the row leaves out; a row's choice of one of a pair of
        // alternatives (barometer or altitude, one of the airflows) replaces the default's.
        DesignInputs d = defaults;
        d.texts.insert(d.texts.end(), row.texts.begin(), row.texts.end());
        if (row.design) d.design = row.design;
        if (row.model) d.model = row.model;
        if (row.maker || row.tube) {
            d.maker = row.maker ? row.maker : defaults.maker;
            d.tube = row.tube;
        }
        if (row.barometer || row.altitude) {
            d.barometer = row.barometer;
            d.altitude = row.altitude;
        }
        if (row.airOn) d.airOn = row.airOn;
        if (row.velocity || row.volume || row.massFlow) {
            d.velocity = row.velocity;
            d.volume = row.volume;
            d.massFlow = row.massFlow;
        }
        if (row.refrigerant) d.refrigerant = row.refrigerant;
        if (row.condensing) d.condensing = row.condensing;
        if (row.subcooling) d.subcooling = row.subcooling;
        if (row.factors) d.factors = row.factors;
        if (row.noFouling) d.noFouling = true;
        if (row.duty) d.duty = row.duty;
        if (row.by) d.by = row.by;
        CheckDesignInputs(d);
        return d;
    }
};

} // namespace

std::unique_ptr<Command> MakeBatchCommand() {
    return std::make_unique<BatchCommand>();
}

} // namespace velko::cli
