// The engineering check as the design window shows it: a result the check says is not valid
// (R410A condensing above its critical point) with the status-bar indicator, and the report
// window with the findings below the report.

#include "shots/ShotRegistry.h"

#include "gui/report/TxReportWindow.h"

#include "app/TxVelkoCoilDlg.h"

using namespace velko;
using namespace velko::guitest;

namespace {
void SolveAboveCritical(TShotContext& ctx) {
    ctx.Session().Design().SetRowText(vrRefrigerant, "R410A");
    TypeIntoRow(ctx.Session().Grid(), vrCondensing, QStringLiteral("80"));
    TRIGGER_ACTION(&ctx.Window(), "SolveAction");
}
} // namespace

VELKO_SCREENSHOT(VelkoForm_checks_error) {
    SolveAboveCritical(ctx);
    ctx.Capture(&ctx.Window());
}

VELKO_SCREENSHOT(ReportForm_checks) {
    SolveAboveCritical(ctx);
    TRIGGER_ACTION(&ctx.Window(), "ViewAction");
    ctx.Capture(ctx.Window().ReportWindow());
}
