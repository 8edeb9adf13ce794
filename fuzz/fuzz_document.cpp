// Feeds arbitrary bytes to the design's document loader as a file: XML documents and, when the
// first byte is odd, a legacy binary document (the rest of the input after its header). The
// loaded design is then solved and saved, so hostile content is followed through the model.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/TxPropertiesDlg.h"
#include "app/TxVelkoCoilDlg.h"
#include "files/TxFiler.h"
#include "files/TxFolders.h"
#include "files/TxUserPrompt.h"
#include "fluids/TxRefrig.h"
#include "geometry/TxCoilMakers.h"
#include "model/TxHeatX.h"
#include "units/TxSetUnitsForm.h"
#include "units/TxUnitCategories.h"

namespace {

struct Scratch {
    std::string dir;
    Scratch() {
        char name[] = "/tmp/velko-fuzz-doc-XXXXXX";
        if (::mkdtemp(name)) dir = name;
        velko::TFolderValues f;
        f.ProgramFolder = f.DocumentsFolder = f.MyDocumentsFolder = dir + "/";
        f.ProgramBaseName = "velko";
        f.MakerFolder = dir + "/";
        f.CommonFolder = dir + "/";
        velko::SetFolders(f);
        static velko::TScriptedPrompt prompt;
        prompt.SetDefaultAnswer(velko::TPromptResult::Ok);
        velko::SetUserPrompt(&prompt);
        velko::CoilMakers().SetFileName(dir + "/CoilMakers.xml");
        velko::CreateRefrigLib(dir + "/none.rdf"); // the built-in refrigerant
        velko::CreateSetUnitsForm();
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    const std::string in = scratch.dir + "/in.ruz";
    const std::string out = scratch.dir + "/out.ruz";
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1)) {
        velko::TValueWriter header;
        header.WriteString("Velko 1.1.0.0 DataFile");
        bytes = header.Data() + bytes.substr(1);
    }
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    velko::CoilMakers().Reset();
    velko::ResetUnitRegistry();
    velko::ResetCoilDesignSettings();
    velko::ResetFileProperties();
    velko::LastDewPoint().Reset();

    velko::TDesignOptions options;
    options.ProgramBaseName = "velko";
    options.UseSettings = false;
    velko::TVelkoForm design(options);
    if (design.LoadFile(in)) {
        design.Solve();
        try {
            design.SaveToFile(out);
        } catch (const std::exception&) {
            // A value the writer refuses is reported to the user, never a crash.
        }
    }
    return 0;
}
