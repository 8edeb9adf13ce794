// The design's commands: documents through the dialogs, the chart export and its launch, the
// calibrator, the step-by-step chart, the stored settings and the automation members.

#include "DesignFixture.h"

#include "app/VelkoIntf.h"
#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "model/TxCondCoil.h"
#include "model/TxRefrigState.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

using namespace velko;
using velko::test::DesignTest;
using velko::test::ReadBytes;
using velko::test::WriteBytes;

namespace {

struct FakeDialogs : IFileDialogs {
    std::string answer;
    int shown = 0;
    TFileDialogSetup last;
    bool Pick(const TFileDialogSetup& setup, std::string& name) {
        ++shown;
        last = setup;
        if (answer.empty()) return false;
        name = answer;
        return true;
    }
    bool PickOpenFile(const TFileDialogSetup& s, std::string& n) override { return Pick(s, n); }
    bool PickSaveFile(const TFileDialogSetup& s, std::string& n) override { return Pick(s, n); }
};

struct FakeChart : IChartProgram {
    bool running = false;
    std::vector<std::string> handedOver;
    std::string started;
    std::vector<std::string> arguments;
    bool HandOver(const std::string& base, const std::string& file) override {
        handedOver = {base, file};
        return running;
    }
    bool Start(const std::string& program, const std::vector<std::string>& args) override {
        started = program;
        arguments = args;
        return true;
    }
};

struct FakeClipboard : IClipboard {
    std::string text;
    void SetText(const std::string& t) override { text = t; }
};

} // namespace

TEST_F(DesignTest, ClosingAsksOnlyForANamedUnsavedDocument) {
    TVelkoForm d(Hermetic());
    ASSERT_TRUE(d.SetRowText(vrCondensing, "50"));
    EXPECT_TRUE(d.CanCloseDocument()); // no name: never offered for saving
    EXPECT_TRUE(prompt_.Shown().empty());

    const std::string name = Path("named.ruz");
    ASSERT_TRUE(d.SaveToFile(name));
    ASSERT_TRUE(d.SetRowText(vrCondensing, "51"));
    const struct {
        TPromptResult answer;
        bool canClose;
        bool saved;
    } cases[] = {{TPromptResult::Cancel, false, false},
                 {TPromptResult::No, true, false},
                 {TPromptResult::Yes, true, true}};
    for (const auto& c : cases) {
        prompt_.Clear();
        prompt_.QueueAnswer(c.answer);
        EXPECT_EQ(d.CanCloseDocument(), c.canClose);
        ASSERT_EQ(prompt_.Shown().size(), 1u);
        EXPECT_EQ(prompt_.LastText(), name + " not saved.\rSave now?");
        EXPECT_EQ(d.Saved(), c.saved);
    }
    EXPECT_NE(ReadBytes(name).find("<t>51.000</t>"), std::string::npos);
}

TEST_F(DesignTest, SaveAlwaysShowsTheDialogAndAsksBeforeOverwriting) {
    FakeDialogs dialogs;
    TDesignOptions o = Hermetic();
    o.Services.FileDialogs = &dialogs;
    TVelkoForm d(o);
    EXPECT_EQ(dialogs.shown, 0);
    const std::string name = Path("doc.ruz");
    dialogs.answer = name;
    d.SaveClick();
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_EQ(dialogs.last.Filter, "Velko Data File (*.ruz)|*.ruz");
    EXPECT_EQ(dialogs.last.DefaultExt, ".ruz");
    EXPECT_EQ(dialogs.last.InitialFolder, root_ + "/docs/");
    EXPECT_TRUE(prompt_.Shown().empty());
    ASSERT_EQ(d.FileName(), name);

    // A named document still goes through the dialog; the existing file needs a Yes.
    ASSERT_TRUE(d.SetRowText(vrCondensing, "50"));
    prompt_.QueueAnswer(TPromptResult::No);
    d.SaveClick();
    EXPECT_EQ(dialogs.shown, 2);
    EXPECT_EQ(dialogs.last.FileName, name);
    EXPECT_EQ(prompt_.LastText(), "OK to overwrite " + name + " ?");
    EXPECT_EQ(ReadBytes(name).find("<t>50.000</t>"), std::string::npos);
    EXPECT_FALSE(d.Saved());
    prompt_.QueueAnswer(TPromptResult::Yes);
    d.SaveClick();
    EXPECT_NE(ReadBytes(name).find("<t>50.000</t>"), std::string::npos);
    EXPECT_TRUE(d.Saved());
    EXPECT_EQ(dialogs.last.InitialFolder, root_ + "/");
}

TEST_F(DesignTest, OpenLoadsThePickedDocumentUnlessTheUserKeepsTheCurrentOne) {
    const std::string name = Path("picked.ruz");
    {
        TVelkoForm source(Hermetic());
        ASSERT_TRUE(source.SetRowText(vrCondensing, "44"));
        ASSERT_TRUE(source.SaveToFile(name));
    }
    FakeDialogs dialogs;
    dialogs.answer = name;
    TDesignOptions o = Hermetic();
    o.Services.FileDialogs = &dialogs;
    TVelkoForm d(o);
    ASSERT_TRUE(d.SaveToFile(Path("current.ruz")));
    ASSERT_TRUE(d.SetRowText(vrCondensing, "60"));
    prompt_.QueueAnswer(TPromptResult::Cancel);
    d.OpenClick();
    EXPECT_EQ(dialogs.shown, 0);
    EXPECT_EQ(d.Grid.Cells(1, vrCondensing), "60.0");
    prompt_.QueueAnswer(TPromptResult::No);
    d.OpenClick();
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_EQ(d.Grid.Cells(1, vrCondensing), "44.0");
    EXPECT_EQ(d.StatusText(2), "picked.ruz");
}

TEST_F(DesignTest, ChartFileHoldsTheProcessLineByLine) {
    TDesignOptions o = Hermetic();
    TVelkoForm d(o);
    TPropertiesForm& p = FileProperties();
    p.edProjectName = "Roof";
    p.edProjectNumber = "7";
    p.edDescription = "a\r\nb";
    p.edAuthor = "Me";
    p.edCompany = "Co";
    p.edDate = {2012, 3, 5};
    const std::string file = d.PlotprocessonHumigraph1Click();
    EXPECT_EQ(file, root_ + "/prog/NoName.psy");
    EXPECT_TRUE(d.Solved()); // solved first
    const std::string expected =
        "'Humigraph 1.0 data file'\r\n"
        "'Roof'\r\n'7'\r\n2\r\n'a'\r\n'b'\r\n'Me'\r\n'Co'\r\n'05 03 2012'\r\n"
        "101.325\r\n"
        "5.00, 35.00, 0.00100, 0.02000\r\n"
        "'Node1', 'On', 32.000, 21.000, ''\r\n" +
        Format("'Node2', 'Off', %0.3f, %0.3f, ''\r\n", d.FAirOff.db, d.FAirOff.wb) +
        Format("'Process1', 'Coil', 'Node1', 'Node2', %0.4f, ''\r\n", d.Coil().AirMassFlow);
    EXPECT_EQ(ReadBytes(file), expected);
    EXPECT_GT(d.FAirOff.db, 32.0);

    // Next to a named document, with the document's name.
    ASSERT_TRUE(d.SaveToFile(Path("plant.ruz")));
    EXPECT_EQ(d.PlotprocessonHumigraph1Click(), Path("plant.psy"));
}

TEST_F(DesignTest, ChartProgramLaunchDecisions) {
    FakeChart chart;
    TDesignOptions o = Hermetic();
    o.Services.ChartProgram = &chart;
    TVelkoForm d(o);
    const std::string program = root_ + "/maker/Humigraph/Humigraph";
    ASSERT_EQ(d.HumigraphProgram(), program);

    d.PlotprocessonHumigraph1Click();
    EXPECT_EQ(prompt_.LastText(), program + "\rnot found...");
    EXPECT_TRUE(chart.handedOver.empty());

    WriteBytes(program, "#!/bin/sh\n");
    ::chmod(program.c_str(), 0644);
    prompt_.Clear();
    d.PlotprocessonHumigraph1Click();
    EXPECT_EQ(prompt_.LastText(), program + "\r\nProgram not executable...");
    EXPECT_TRUE(chart.handedOver.empty());

    ::chmod(program.c_str(), 0755);
    prompt_.Clear();
    // A document name a shell would split or expand still reaches the program as one argument.
    ASSERT_TRUE(d.SaveToFile(Path("a b;$(x).ruz")));
    const std::string file = d.PlotprocessonHumigraph1Click();
    EXPECT_TRUE(prompt_.Shown().empty());
    EXPECT_EQ(chart.handedOver, (std::vector<std::string>{"Humigraph", file}));
    EXPECT_EQ(chart.started, program);
    EXPECT_EQ(chart.arguments, (std::vector<std::string>{Path("a b;$(x).psy")}));

    chart.running = true;
    chart.started.clear();
    d.PlotprocessonHumigraph1Click();
    EXPECT_TRUE(chart.started.empty()); // handed to the running instance
}

TEST_F(DesignTest, ChartFileThatCannotBeWrittenIsReported) {
    FakeChart chart;
    TDesignOptions o = Hermetic();
    o.Services.ChartProgram = &chart;
    TVelkoForm d(o);
    ASSERT_TRUE(d.SaveToFile(Path("doc.ruz")));
    std::filesystem::create_directory(Path("doc.psy")); // a folder where the file should go
    EXPECT_EQ(d.PlotprocessonHumigraph1Click(), "");
    EXPECT_EQ(prompt_.LastText(), "Error writing Humigraph file..");
    EXPECT_TRUE(chart.handedOver.empty());
}

TEST_F(DesignTest, CalibratorStepsResetsAndWritesTheCalibrationFile) {
    TVelkoForm d(Hermetic());
    TCalibrateForm& cal = d.Calibrator();
    cal.Coil = &d.Coil();
    cal.FormActivate();
    EXPECT_EQ(cal.StatusText, d.Coil().GetModel());
    const double q1 = std::stod(cal.TotalDutyText);
    for (int i = 0; i < 3; ++i)
        cal.UpDownClick(TCalibrateForm::cfDuty, true);
    EXPECT_EQ(cal.EditText(TCalibrateForm::cfDuty), "1.0003");
    EXPECT_DOUBLE_EQ(d.Coil().DutyFactor, 1.0001 * 1.0001 * 1.0001);
    EXPECT_GT(std::stod(cal.TotalDutyText), q1);
    EXPECT_EQ(cal.SHRText, Format("%0.4g", d.Coil().Qs / d.Coil().Qt));
    cal.UpDownClick(TCalibrateForm::cfAirDP, false);
    EXPECT_EQ(cal.EditText(TCalibrateForm::cfAirDP), "0.9990");
    EXPECT_EQ(cal.AirDPText, Format("%0.1f", d.Coil().AirPressureDrop()));

    // Accepting stores the factors and marks the calibrated coil.
    d.CalibrationAccepted();
    EXPECT_EQ(d.Grid.Cells(0, vrDesignDuty), "Design Duty §");
    EXPECT_EQ(d.StatusText(0), "Modified");
    EXPECT_DOUBLE_EQ(CoilDesignSettings().DutyFactor, d.Coil().DutyFactor);

    cal.CalFileName = Path("prog/velko.cal");
    cal.EditExit();
    cal.EditExit(); // rewrites the read-only file
    const std::string bytes = ReadBytes(cal.CalFileName);
    ASSERT_EQ(bytes.size(), 40u);
    double values[5];
    for (int i = 0; i < 5; ++i) {
        std::uint64_t bits = 0;
        for (int b = 7; b >= 0; --b)
            bits = (bits << 8) |
                   static_cast<unsigned char>(bytes[static_cast<std::size_t>(i * 8 + b)]);
        values[i] = std::bit_cast<double>(bits);
    }
    EXPECT_DOUBLE_EQ(values[0], d.Coil().DutyFactor);
    EXPECT_DOUBLE_EQ(values[1], 1.0); // ho
    EXPECT_DOUBLE_EQ(values[3], 1 / 1.001);
    struct stat st {};
    ASSERT_EQ(::stat(cal.CalFileName.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);

    cal.ResetClick();
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(cal.EditText(f), "1.0000");
    d.CalibrationAccepted();
    EXPECT_EQ(d.Grid.Cells(0, vrDesignDuty), "Design Duty  ");
}

TEST_F(DesignTest, StepByStepChartData) {
    TVelkoForm d(Hermetic());
    d.Stepbystepsimulation1Click();
    EXPECT_TRUE(d.Solved());
    const TDataChart& c = d.Chart();
    EXPECT_EQ(c.Caption, "Step-by-Step Simulation");
    EXPECT_FALSE(c.ShowXScale);
    EXPECT_EQ(c.LineWidth, 2);
    ASSERT_EQ(c.Data.RowCount(), 4);
    EXPECT_EQ(c.FirstIndex, 0);
    EXPECT_EQ(c.LastIndex, c.Data.ColCount() - 1);
    EXPECT_EQ(c.RowOn, (std::array<bool, 5>{true, true, true, true, false}));
    EXPECT_EQ(c.SeriesLabels, (std::array<std::string, 4>{"Fluid", "Air", "Surface", "Dew Point"}));
    EXPECT_EQ(c.DutyLabel.substr(0, 5), "Duty ");
    EXPECT_EQ(c.DutyLabel.substr(c.DutyLabel.size() - 3), " kW");
    EXPECT_EQ(c.AirLabel, Format("%0.1f - %0.1f °C", c.Data[1][0], c.Data[1][c.LastIndex]));
}

TEST_F(DesignTest, CopyPutsTheResultRowsOnTheClipboard) {
    FakeClipboard clip;
    TDesignOptions o = Hermetic();
    o.Services.Clipboard = &clip;
    TVelkoForm d(o);
    d.Solve();
    d.CopyClick();
    EXPECT_EQ(clip.text, d.Coil().GetCSVRows());
    EXPECT_FALSE(clip.text.empty());
    d.CopytoXML1Click();
    EXPECT_EQ(clip.text, d.GridXMLText());
}

TEST_F(DesignTest, StoredSettingsComeBackAtTheNextStart) {
    TDesignOptions o;
    o.ProgramBaseName = "velko-settings";
    std::filesystem::remove(Settings().FileForKey("Software\\Orvantis\\velko-settings"));
    {
        TVelkoForm first(o);
        EXPECT_TRUE(first.FirstRun());
        EXPECT_EQ(first.Grid.Cells(1, vrOnCoil), "32.0/21.0");
        ASSERT_TRUE(first.SetRowText(vrOnCoil, "36/23"));
        ASSERT_TRUE(first.SetRowText(vrCondensing, "47"));
        ASSERT_TRUE(first.SetRowText(vrAirVelocity, "3"));
        ASSERT_TRUE(first.SetRowText(vrCalculate, "Coil Size"));
        ASSERT_TRUE(first.SetRowText(vrDesignDuty, "42"));
        first.Grid.SetRowUnitsValue(vrOnCoil, 1);
        first.GridAfterRightClick(vrOnCoil);
        first.Coil().hoFactor = 1.25;
        first.Coil().hiFactor = 0.8;
        first.CalibrationAccepted();
        first.FormClose();
    }
    const std::string key = "Software\\Orvantis\\velko-settings";
    EXPECT_EQ(Settings().ReadString(key, "VelkoForm", "Ambient", ""), "36.0000/23.0000");
    EXPECT_EQ(Settings().ReadString(key, "Default", "Condensing", ""), "47");
    EXPECT_EQ(Settings().ReadInteger(kCommonSettingsKey, "Coils", "UnitsAirOn", -1), 1);

    ResetCoilDesignSettings();
    ResetUnitRegistry();
    TVelkoForm second(o);
    EXPECT_FALSE(second.FirstRun());
    EXPECT_EQ(second.Grid.Cells(1, vrOnCoil), "96.8/73.4"); // °F
    EXPECT_EQ(second.Grid.Cells(1, vrCondensing), "47.0");
    EXPECT_EQ(second.Grid.Cells(1, vrAirVelocity), "3.000");
    EXPECT_EQ(second.Grid.Cells(1, vrCalculate), "Coil Size");
    EXPECT_EQ(second.Grid.Cells(1, vrDesignDuty), "42.0");
    EXPECT_FALSE(second.IsRowEnabled(vrModel));
    EXPECT_DOUBLE_EQ(second.Coil().hoFactor, 1.25);
    EXPECT_DOUBLE_EQ(second.Coil().hiFactor, 0.8);

    // A hermetic design neither reads nor writes them.
    TVelkoForm hermetic(Hermetic());
    EXPECT_EQ(hermetic.Grid.Cells(1, vrCondensing), "49.0");
}

TEST_F(DesignTest, DamagedSettingsGiveTheDefaults) {
    TDesignOptions o;
    o.ProgramBaseName = "velko-damaged";
    const std::string key = "Software\\Orvantis\\velko-damaged";
    std::filesystem::remove(Settings().FileForKey(key));
    TSettingsStore& s = Settings();
    s.WriteString(key, "VelkoForm", "Pressure", "nan");
    s.WriteString(key, "VelkoForm", "Ambient", "hot/wet");
    s.WriteString(key, "VelkoForm", "AirOff", "1e400/3");
    s.WriteString(key, "VelkoForm", "CoilModel", "(((");
    s.WriteString(key, "VelkoForm", "CoilHeight", "-5");
    s.WriteString(key, "VelkoForm", "CoilLength", "1e300");
    s.WriteString(key, "VelkoForm", "AirVelocity", "0");
    s.WriteString(key, "VelkoForm", "DesignDuty", "inf");
    s.WriteString(key, "VelkoForm", "CalcMode", "7");
    s.WriteString(key, "VelkoForm", "DutyFactor", "-3");
    s.WriteString(key, "VelkoForm", "Col1", "-40");
    s.WriteString(key, "Default", "Condensing", "900");
    s.WriteString(key, "Default", "RNumber", "R-none");
    s.WriteString(kCommonSettingsKey, "Coils", "UnitsAirOn", "99");
    TVelkoForm d(o);
    EXPECT_EQ(d.Grid.Cells(1, vrBarometer), "101.325");
    EXPECT_EQ(d.Grid.Cells(1, vrModel), "686 x 1720  3r  8f  9c");
    EXPECT_EQ(d.Grid.Cells(1, vrAirVelocity), "2.500");
    EXPECT_EQ(d.Grid.Cells(1, vrCondensing), "49.0");
    EXPECT_EQ(d.Grid.Cells(1, vrDesignDuty), "20.0");
    EXPECT_EQ(d.Grid.Cells(1, vrCalculate), "Heat Rejection");
    EXPECT_EQ(d.Grid.Cells(1, vrRefrigerant), "R22");
    EXPECT_EQ(d.Grid.Cells(0, vrDesignDuty), "Design Duty  ");
    EXPECT_EQ(d.Grid.ColWidths().at(1), 126);
    EXPECT_LE(UnitCat("air", "t").UnitsValue, 2);
    EXPECT_NEAR(d.FAirOn.db, 32, 1e-9);
    d.Solve();
    EXPECT_EQ(d.StatusText(1), "Solved...");
}

TEST_F(DesignTest, AutomationMembersShareTheDesignsCoil) {
    TVelkoForm d(Hermetic());
    TVelkoCoil a(d), b(d);
    a.SetModel("800 1500 3r 10f 8c");
    EXPECT_EQ(b.GetModel(), "800 x 1500  3r  10f  8c");
    a.SetInletAirflow(3.0);
    EXPECT_DOUBLE_EQ(b.GetAirFaceVelocity(), 3.0 / d.Coil().FaceArea());
    EXPECT_GT(b.GetAirMassflow(), 3.0);
    const double wa = d.FAirOn.wa;
    a.SetDBon(30);
    EXPECT_DOUBLE_EQ(b.GetDBon(), 30);
    EXPECT_NEAR(d.FAirOn.wa, wa, 1e-9); // the moisture content stays
    a.SetWBon(22);
    EXPECT_NEAR(b.GetWBon(), 22, 1e-6);
    a.SetCondTemp(45);
    EXPECT_DOUBLE_EQ(b.GetCondTemp(), 45);
    // Setters change the model only.
    EXPECT_EQ(d.StatusText(0), "Ready...");
    EXPECT_EQ(d.Grid.Cells(1, vrCondensing), "49.0");

    const double qt = a.Solve();
    EXPECT_GT(qt, 0);
    EXPECT_DOUBLE_EQ(qt, b.GetQt());
    EXPECT_EQ(b.GetCalcState(), 0);
    EXPECT_EQ(d.StatusText(1), "Solved...");
    EXPECT_EQ(d.Grid.Cells(1, vrCondensing), "45.0");
    EXPECT_DOUBLE_EQ(b.GetDBo(), d.FAirOff.db);
    EXPECT_GT(b.GetDBo(), 30);

    // A value that is no number is refused with its message and changes nothing.
    try {
        a.SetInletAirflow(std::nan(""));
        ADD_FAILURE() << "a NaN air flow was taken";
    } catch (const EMathError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    EXPECT_TRUE(std::isfinite(b.GetInletAirflow()));

    // A failed solve is absorbed by the design; the member still answers the coil's duty.
    a.SetAirMassflow(0);
    EXPECT_DOUBLE_EQ(a.Solve(), d.Coil().Qt);
    EXPECT_EQ(d.StatusText(1), "Data Error...");
}

TEST_F(DesignTest, AutomationSolveSizesInCoilSizeMode) {
    TVelkoForm d(Hermetic());
    ASSERT_TRUE(d.SetRowText(vrCalculate, "Coil Size"));
    ASSERT_TRUE(d.SetRowText(vrDesignDuty, "50"));
    TVelkoCoil coil(d);
    EXPECT_NEAR(coil.Solve(), 50, 0.5);
    EXPECT_NE(coil.GetModel(), "686 x 1720  3r  8f  9c");
}

namespace {

struct FakeWindows : IDesignWindows {
    int result = mrOk;
    double pressure = 95;
    std::string air = "28/19";
    std::string editorModel;
    int viewerShown = 0, chartShown = 0, calibratorShown = 0;
    std::string viewerText, help;
    bool reportVisible = false;
    std::function<void(TCalibrateForm&)> calibrate;

    int EditCoilModel(TCondCoil& coil, double, std::string& model, std::string& maker) override {
        coil.SetModel(editorModel);
        model = coil.GetModel();
        maker = coil.Tube->Rec().Mnf;
        return result;
    }
    int EditPressure(double& p) override {
        p = pressure;
        return result;
    }
    int EditOnCoilAir(double, std::string& text) override {
        text = air;
        return result;
    }
    void ShowViewer(TRichReport& text) override {
        ++viewerShown;
        viewerText = text.PlainText();
    }
    void SetReportVisible(bool visible) override { reportVisible = visible; }
    bool IsReportVisible() const override { return reportVisible; }
    int ShowCalibrator(TCalibrateForm& c) override {
        ++calibratorShown;
        c.FormActivate();
        if (calibrate) calibrate(c);
        return result;
    }
    void ShowChart(TDataChart&) override { ++chartShown; }
    void OpenHelp(const std::string& name) override { help = name; }
};

} // namespace

TEST_F(DesignTest, RowEditorsAndToolWindows) {
    FakeWindows w;
    TDesignOptions o = Hermetic();
    o.Services.Windows = &w;
    TVelkoForm d(o);

    ASSERT_TRUE(d.Grid.SelectCell(1, vrBarometer));
    EXPECT_EQ(d.Grid.PropertyEditClick(), mrOk);
    EXPECT_DOUBLE_EQ(d.FPressure, 95);
    EXPECT_DOUBLE_EQ(d.FAirOn.pa, 95);
    EXPECT_EQ(d.StatusText(0), "Modified");

    ASSERT_TRUE(d.Grid.SelectCell(1, vrOnCoil));
    d.Grid.PropertyEditClick();
    EXPECT_EQ(d.Grid.Cells(1, vrOnCoil), "28.0/19.0");

    w.editorModel = "700 1200 2r 12f 6c";
    ASSERT_TRUE(d.Grid.SelectCell(1, vrModel));
    d.Grid.PropertyEditClick();
    EXPECT_EQ(d.Grid.Cells(1, vrModel), "700 x 1200  2r  12f  6c");
    EXPECT_FALSE(d.FModelFromEditor); // consumed by the row's edit
    EXPECT_EQ(CoilDesignSettings().CoilModel, "700 x 1200  2r  12f  6c");

    w.result = mrCancel;
    w.pressure = 80;
    ASSERT_TRUE(d.Grid.SelectCell(1, vrBarometer));
    d.Grid.PropertyEditClick();
    EXPECT_DOUBLE_EQ(d.FPressure, 95);

    d.Diagnostics1Click();
    EXPECT_TRUE(d.Solved());
    EXPECT_EQ(w.viewerShown, 1);
    EXPECT_FALSE(w.viewerText.empty());
    d.ViewCoilDetailsClick();
    EXPECT_EQ(w.viewerShown, 2);
    EXPECT_NE(w.viewerText, "");
    d.ViewClick();
    EXPECT_TRUE(w.reportVisible);
    d.ViewClick();
    EXPECT_FALSE(w.reportVisible);
    d.Help();
    EXPECT_EQ(w.help, root_ + "/maker/Common Files/Coils.htm");
    d.Stepbystepsimulation1Click();
    EXPECT_EQ(w.chartShown, 1);

    // The calibrator: Cancel keeps the coil's new factor but stores nothing; OK stores it.
    w.calibrate = [](TCalibrateForm& c) { c.UpDownClick(TCalibrateForm::cfDuty, true); };
    d.CalibrateCoil1Click();
    EXPECT_DOUBLE_EQ(d.Coil().DutyFactor, 1.0001);
    EXPECT_DOUBLE_EQ(CoilDesignSettings().DutyFactor, 1.0);
    EXPECT_TRUE(d.Calibrator().FluidDPEnabled);
    w.result = mrOk;
    d.CalibrateCoil1Click();
    EXPECT_DOUBLE_EQ(CoilDesignSettings().DutyFactor, 1.0001 * 1.0001);
    EXPECT_EQ(d.Grid.Cells(0, vrDesignDuty), "Design Duty §");
}

TEST_F(DesignTest, SiblingProgramDocumentsAreAcceptedOnlyWhenNamed) {
    const std::string name = Path("sibling.ruz");
    {
        TDesignOptions o = Hermetic();
        o.ProgramBaseName = "Velko";
        TVelkoForm source(o);
        ASSERT_TRUE(source.SaveToFile(name));
    }
    TDesignOptions o = Hermetic();
    o.ProgramBaseName = "velkopro";
    TVelkoForm d(o);
    EXPECT_FALSE(d.LoadFile(name));
    d.SiblingBaseName = "VelkoPro";
    EXPECT_TRUE(d.LoadFile(name));
}

TEST_F(DesignTest, RestoredPlacementStaysOnTheScreen) {
    TDesignOptions o;
    o.ProgramBaseName = "velko-place";
    const std::string key = "Software\\Orvantis\\velko-place";
    std::filesystem::remove(Settings().FileForKey(key));
    Settings().WriteInteger(key, "VelkoForm", "Left", 5000);
    Settings().WriteInteger(key, "VelkoForm", "Top", -20);
    TVelkoForm d(o);
    d.Screen = {1280, 1024};
    d.RestoreWindow();
    EXPECT_EQ(d.Placement.Left, 1080);
    EXPECT_EQ(d.Placement.Top, 0);
}

TEST(TechForm, AlignKeepsMinimumsAndCapsTheHeight) {
    TAlignInput empty;
    empty.CellTextWidths = {{}, {}, {}};
    empty.RowCount = 1;
    empty.Width = 220;
    empty.ClientWidth = 210;
    empty.Height = 260;
    empty.ClientHeight = 218;
    TAlignResult r = AlignLayout(empty);
    EXPECT_EQ(r.ColWidths, (std::vector<int>{90, 75, 65}));
    EXPECT_EQ(r.Width, 10 + 3 + 3 + 230);
    EXPECT_EQ(r.Height, 17 + 3 + 2 + 44 + 19 + 42);

    TAlignInput tall = empty;
    tall.CellTextWidths = {{120, 40}, {70}, {10}};
    tall.RowCount = 40;
    r = AlignLayout(tall);
    EXPECT_EQ(r.ColWidths, (std::vector<int>{130, 95, 65}));
    EXPECT_EQ(r.Height, 400);
    EXPECT_EQ(r.Width, 10 + 3 + 3 + 290 + 19);
}

TEST_F(DesignTest, RowValueCountMismatchIsReported) {
    TVelkoForm d(Hermetic());
    d.SetRowValues({TVariant(std::string("686 1720 3r 8f 9c")), TVariant(99.0)});
    EXPECT_EQ(prompt_.LastText(), "DataCount<>LineCount");
    EXPECT_EQ(d.Grid.Cells(1, vrBarometer), "99.000");
}

TEST_F(DesignTest, StartupDocumentOpensOnTheFirstActivationOnly) {
    const std::string name = Path("start.ruz");
    {
        TVelkoForm source(Hermetic());
        ASSERT_TRUE(source.SetRowText(vrCondensing, "41"));
        ASSERT_TRUE(source.SaveToFile(name));
    }
    TDesignOptions o = Hermetic();
    o.StartupDocument = name;
    TVelkoForm d(o);
    EXPECT_EQ(d.Grid.Cells(1, vrCondensing), "49.0"); // creation does not load yet
    d.FormActivate();
    EXPECT_EQ(d.ReportCaption, "Velko Report");
    EXPECT_EQ(d.Grid.Cells(1, vrCondensing), "41.0");
    EXPECT_EQ(d.StatusText(2), "start.ruz");
    ASSERT_TRUE(d.SetRowText(vrCondensing, "43"));
    d.FormActivate();
    EXPECT_EQ(d.Grid.Cells(1, vrCondensing), "43.0");

    o.StartupDocument = Path("missing.ruz");
    TVelkoForm none(o);
    none.FormActivate();
    EXPECT_EQ(none.FileName(), "");
    EXPECT_TRUE(prompt_.Shown().empty());
}
