#include "app/TxClipScreen.h"

#include "app/TxAppServices.h"
#include "files/TxErrors.h"
#include "files/TxFolders.h"

namespace velko {

TClipResult ClipScreen(const TRgbImage& shot, IClipboard* clipboard) {
    TClipResult r;
    try {
        r.FileName = ClipFileName(Folders().ProgramFolder, Folders().ProgramBaseName);
        WriteJpegFile(r.FileName, shot);
        r.Written = true;
    } catch (const std::exception& e) {
        r.Error = e.what();
    }
    if (clipboard && shot.Width > 0 && shot.Height > 0) clipboard->SetImage(shot);
    return r;
}

} // namespace velko
