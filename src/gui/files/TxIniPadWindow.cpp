#include "gui/files/TxIniPadWindow.h"

#include "files/TxErrors.h"
#include "files/TxFolders.h"
#include "files/TxIniFiles.h"
#include "files/TxSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscimacro.h>
#include <Qsci/qsciprinter.h>

namespace velko::gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The maker's web address as the start-up keeps it (key "Software", section "Orvantis").
constexpr const char* kFallbackWeb = "https://www.orvantis.example/";

// The program's settings key, where the window keeps its placement.
std::string ProgramKey() {
    try {
        return "Software\\Orvantis\\" + Folders().ProgramBaseName;
    } catch (const EVelkoError&) {
        return std::string();
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TIniPadEdit

TIniPadEdit::TIniPadEdit(QWidget* parent) : QsciScintilla(parent) { setAcceptDrops(true); }

void TIniPadEdit::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) {
        e->acceptProposedAction();
        return;
    }
    QsciScintilla::dragEnterEvent(e);
}

void TIniPadEdit::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasUrls()) {
        e->acceptProposedAction();
        return;
    }
    QsciScintilla::dragMoveEvent(e);
}

void TIniPadEdit::dropEvent(QDropEvent* e) {
    if (e->mimeData()->hasUrls()) {
        QStringList files;
        for (const QUrl& url : e->mimeData()->urls())
            if (url.isLocalFile()) files << url.toLocalFile();
        e->acceptProposedAction();
        if (!files.isEmpty()) emit filesDropped(files);
        return;
    }
    QsciScintilla::dropEvent(e);
}

// ---------------------------------------------------------------------------------------------
// TIniPadSearchDlg

TIniPadSearchDlg::TIniPadSearchDlg(TIniPadWindow* pad, bool replace) : QDialog(pad), pad_(pad) {
    setObjectName(replace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    auto* form = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    findText_ = new QLineEdit(this);
    findText_->setObjectName(QStringLiteral("edFindText"));
    findText_->setAccessibleName(QStringLiteral("Find what"));
    findLabel->setBuddy(findText_);
    row->addWidget(findLabel);
    row->addWidget(findText_, 1);
    form->addLayout(row);
    if (replace) {
        auto* r = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("Re&place with:"), this);
        replaceText_ = new QLineEdit(this);
        replaceText_->setObjectName(QStringLiteral("edReplaceText"));
        replaceText_->setAccessibleName(QStringLiteral("Replace with"));
        label->setBuddy(replaceText_);
        r->addWidget(label);
        r->addWidget(replaceText_, 1);
        form->addLayout(r);
    }
    auto* options = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
    matchCase_->setObjectName(QStringLiteral("cbMatchCase"));
    wholeWord_ = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    wholeWord_->setObjectName(QStringLiteral("cbWholeWord"));
    checks->addWidget(wholeWord_);
    checks->addWidget(matchCase_);
    options->addLayout(checks);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* dl = new QHBoxLayout(direction);
    auto* up = new QRadioButton(QStringLiteral("&Up"), direction);
    up->setObjectName(QStringLiteral("rbUp"));
    down_ = new QRadioButton(QStringLiteral("&Down"), direction);
    down_->setObjectName(QStringLiteral("rbDown"));
    down_->setChecked(true);
    dl->addWidget(up);
    dl->addWidget(down_);
    options->addWidget(direction);
    form->addLayout(options);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* next = new QPushButton(QStringLiteral("&Find Next"), this);
    next->setObjectName(QStringLiteral("btnFindNext"));
    next->setDefault(true);
    buttons->addWidget(next);
    connect(next, &QPushButton::clicked, this, [this] {
        pad_->FindNext(findText_->text(), down_->isChecked(), matchCase_->isChecked(),
                       wholeWord_->isChecked());
    });
    if (replace) {
        auto* one = new QPushButton(QStringLiteral("&Replace"), this);
        one->setObjectName(QStringLiteral("btnReplace"));
        auto* all = new QPushButton(QStringLiteral("Replace &All"), this);
        all->setObjectName(QStringLiteral("btnReplaceAll"));
        buttons->addWidget(one);
        buttons->addWidget(all);
        connect(one, &QPushButton::clicked, this, [this] {
            pad_->ReplaceOne(findText_->text(), replaceText_->text(), down_->isChecked(),
                             matchCase_->isChecked(), wholeWord_->isChecked());
        });
        connect(all, &QPushButton::clicked, this, [this] {
            pad_->ReplaceAll(findText_->text(), replaceText_->text(), matchCase_->isChecked(),
                             wholeWord_->isChecked());
        });
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
    form->addLayout(buttons);
}

// ---------------------------------------------------------------------------------------------
// TIniPadWindow

TIniPadWindow::TIniPadWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromLatin1(TIniPadForm::kFormName));
    setAccessibleName(QString::fromLatin1(TIniPadForm::kDesignCaption));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    edit_ = new TIniPadEdit(this);
    edit_->setObjectName(QStringLiteral("Editor"));
    edit_->setAccessibleName(QStringLiteral("Text"));
    edit_->setUtf8(true);

    // INI colouring: sections dark blue, keys brown-red, values blue.
    lexer_ = new QsciLexerProperties(edit_);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lexer_->setDefaultFont(font);
    lexer_->setFont(font);
    lexer_->setColor(QColor(0, 116, 170), QsciLexerProperties::Default);
    lexer_->setColor(QColor(0, 116, 170), QsciLexerProperties::DefaultValue);
    lexer_->setColor(QColor(0, 116, 170), QsciLexerProperties::Assignment);
    lexer_->setColor(QColor(0, 0, 64), QsciLexerProperties::Section);
    lexer_->setColor(QColor(128, 64, 64), QsciLexerProperties::Key);
    lexer_->setColor(QColor(0, 128, 0), QsciLexerProperties::Comment);
    lexer_->setFoldCompact(false);
    edit_->setLexer(lexer_);

    // The text area's behaviour.
    edit_->setAutoIndent(true);
    edit_->setIndentationsUseTabs(false); // tabs become spaces
    edit_->setTabIndents(true);           // smart tabs
    edit_->setBackspaceUnindents(true);   // smart tab deletion
    edit_->setTabWidth(4);
    // The caret may go past the end of a line; Alt+drag selects a column, also in virtual space.
    edit_->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
                         QsciScintillaBase::SCVS_RECTANGULARSELECTION |
                             QsciScintillaBase::SCVS_USERACCESSIBLE);
    edit_->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONMODIFIER,
                         QsciScintillaBase::SCMOD_ALT);
    edit_->SendScintilla(QsciScintillaBase::SCI_SETMULTIPLESELECTION, 0L);
    // Line numbers in margin 0, marks in margin 1 (clickable).
    edit_->setMarginType(0, QsciScintilla::NumberMargin);
    edit_->setMarginWidth(0, QStringLiteral("00000"));
    edit_->setMarginLineNumbers(0, true);
    edit_->setMarginType(1, QsciScintilla::SymbolMargin);
    edit_->setMarginWidth(1, fontMetrics().height());
    edit_->setMarginSensitivity(1, true);
    edit_->setMarginMarkerMask(1, (1 << kBookmark) | (1 << kMark));
    edit_->markerDefine(QsciScintilla::Bookmark, kBookmark);
    edit_->setMarkerBackgroundColor(QColor(0, 0, 160), kBookmark);
    edit_->markerDefine(QsciScintilla::Circle, kMark);
    edit_->setMarkerBackgroundColor(QColor(200, 0, 0), kMark);
    edit_->setFolding(QsciScintilla::NoFoldStyle);
    // F1 belongs to the program's help, not to the text area.
    if (QsciCommand* c = edit_->standardCommands()->boundTo(Qt::Key_F1)) c->setKey(0);

    macro_ = new QsciMacro(edit_);

    // Menus.
    menu_ = new QMenuBar(this);
    menu_->setObjectName(QStringLiteral("MainMenu"));
    QMenu* file = menu_->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    QAction* fileNew = new QAction(QStringLiteral("&New"), this);
    fileNew->setObjectName(QStringLiteral("FileNew1"));
    fileNew->setToolTip(QStringLiteral("Start new file"));
    fileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    fileNew->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    connect(fileNew, &QAction::triggered, this, &TIniPadWindow::FileNew);
    addAction(fileNew);
    QAction* open = AddAction(file, "&Open...", "FileOpen1", QKeySequence(Qt::CTRL | Qt::Key_O),
                              &TIniPadWindow::FileOpen);
    open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    QAction* save = AddAction(file, "&Save", "FileSave1", QKeySequence(Qt::CTRL | Qt::Key_S),
                              &TIniPadWindow::FileSave);
    save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    AddAction(file, "Save &As..", "FileSaveAs1", QKeySequence(), &TIniPadWindow::FileSaveAs);
    file->addSeparator();
    AddAction(file, "Print Set&up...", "FilePrintSetup1", QKeySequence(),
              &TIniPadWindow::PrintSetup);
    AddAction(file, "&Print", "FilePrint1", QKeySequence(Qt::CTRL | Qt::Key_P),
              &TIniPadWindow::Print);
    file->addSeparator();
    AddAction(file, "E&xit", "FileExit1", QKeySequence(), &TIniPadWindow::Exit);

    QMenu* search = menu_->addMenu(QStringLiteral("&Search"));
    search->setObjectName(QStringLiteral("Search1"));
    AddAction(search, "&Find", "SearchFind1", QKeySequence(Qt::CTRL | Qt::Key_F),
              &TIniPadWindow::ShowFind);
    AddAction(search, "&Replace", "SearchReplace1", QKeySequence(), &TIniPadWindow::ShowReplace);

    QMenu* view = menu_->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("View1"));
    AddAction(view, "&Line Count", "ViewLineCount1", QKeySequence(), &TIniPadWindow::LineCount);
    lineNumbers_ = AddAction(view, "Line &Numbers", "ViewLineNumbers1", QKeySequence(),
                             &TIniPadWindow::ToggleLineNumbers);
    lineNumbers_->setCheckable(true);
    lineNumbers_->setChecked(true);
    view->addSeparator();
    AddAction(view, "Toggle &Bookmark", "ViewBookmark1", QKeySequence(Qt::CTRL | Qt::Key_F2),
              &TIniPadWindow::ToggleBookmark);
    AddAction(view, "Ne&xt Bookmark", "ViewNextBookmark1", QKeySequence(Qt::Key_F2),
              &TIniPadWindow::NextBookmark);
    AddAction(view, "Toggle &Mark", "ViewMark1", QKeySequence(Qt::CTRL | Qt::Key_M),
              &TIniPadWindow::ToggleMark);
    view->addSeparator();
    QAction* record = AddAction(view, "&Record Macro", "MacroRecord1",
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
                                &TIniPadWindow::ToggleRecording);
    record->setCheckable(true);
    AddAction(view, "&Play Macro", "MacroPlay1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
              &TIniPadWindow::PlayMacro);

    QMenu* editMenu = menu_->addMenu(QStringLiteral("&Edit"));
    editMenu->setObjectName(QStringLiteral("Edit1"));
    QAction* cut = editMenu->addAction(QStringLiteral("Cu&t"), edit_, &QsciScintilla::cut);
    cut->setObjectName(QStringLiteral("EditCut1"));
    cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    QAction* copy = editMenu->addAction(QStringLiteral("&Copy"), edit_, &QsciScintilla::copy);
    copy->setObjectName(QStringLiteral("EditCopy1"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction* paste = editMenu->addAction(QStringLiteral("&Paste"), edit_, &QsciScintilla::paste);
    paste->setObjectName(QStringLiteral("EditPaste1"));
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction* all =
        editMenu->addAction(QStringLiteral("Select &All"), edit_, [this] { edit_->selectAll(); });
    all->setObjectName(QStringLiteral("EditSelectAll1"));
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    QAction* undo = editMenu->addAction(QStringLiteral("&Undo"), edit_, &QsciScintilla::undo);
    undo->setObjectName(QStringLiteral("EditUndo1"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    for (QAction* a : {cut, copy, paste, all, undo})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    QMenu* help = menu_->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    AddAction(help, "Select &Background Color...", "HelpBackground1", QKeySequence(),
              &TIniPadWindow::SelectBackground);
    AddAction(help, "&Browse Web Site", "HelpBrowse1", QKeySequence(), &TIniPadWindow::BrowseWeb);
    // F1 is not the text area's; Ctrl+F1 opens the program's help page.
    QAction* contextHelp = new QAction(QStringLiteral("Help"), this);
    contextHelp->setObjectName(QStringLiteral("HelpContext1"));
    contextHelp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    contextHelp->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(contextHelp, &QAction::triggered, this, [] {
        try {
            QDesktopServices::openUrl(
                QUrl::fromLocalFile(QString::fromStdString(Folders().CommonFolder + "Coils.htm")));
        } catch (const EVelkoError&) {
        }
    });
    addAction(contextHelp);

    tools_ = new QToolBar(this);
    tools_->setObjectName(QStringLiteral("ToolBar"));
    tools_->setIconSize(QSize(16, 16));
    tools_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools_->addAction(fileNew);
    tools_->addAction(open);
    tools_->addAction(save);
    tools_->addSeparator();
    tools_->addAction(cut);
    tools_->addAction(copy);
    tools_->addAction(paste);

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar"));
    status_->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(status_);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel0"));
    status_->addWidget(statusPanel_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu_);
    layout->addWidget(tools_);
    layout->addWidget(edit_, 1);
    layout->addWidget(status_);

    connect(edit_, &QsciScintilla::textChanged, this, [this] {
        if (loading_) return;
        logic_.TextChanged();
        UpdateStatus();
    });
    connect(edit_, &QsciScintilla::marginClicked, this,
            [this](int, int line, Qt::KeyboardModifiers) { edit_->markerDelete(line, kMark); });
    connect(edit_, &TIniPadEdit::filesDropped, this, [this](const QStringList& files) {
        // Only the first of several files is taken.
        if (QueryDiscard()) LoadFile(files.front());
    });

    ChooseFile = [this](bool saving, const QString& folder, const QString& name) {
        const QString filter =
            QStringLiteral("%1 (%2)").arg(QString::fromLatin1(TIniPadForm::kFilterName),
                                          QString(QString::fromLatin1(TIniPadForm::kFilterPattern))
                                              .remove(QLatin1Char(';')));
        const QString start = name.isEmpty() ? folder : folder + name;
        return saving ? QFileDialog::getSaveFileName(this, QString(), start, filter)
                      : QFileDialog::getOpenFileName(this, QString(), start, filter);
    };

    // The dialogs start in the program's folder until a file is named.
    try {
        logic_.InitialFolder = Folders().ProgramFolder;
    } catch (const EVelkoError&) {
    }
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(em * 50, fontMetrics().height() * 36);
    LoadPlacement();
    setWindowTitle(Q(logic_.Caption));
    UpdateStatus();
}

TIniPadWindow::~TIniPadWindow() { delete printer_; }

QAction* TIniPadWindow::AddAction(QMenu* menu, const char* text, const char* name,
                                  const QKeySequence& key, void (TIniPadWindow::*slot)()) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(a, &QAction::triggered, this, slot);
    return a;
}

void TIniPadWindow::UpdateStatus() {
    statusPanel_->setText(QString::fromLatin1(logic_.StatusText()));
    setWindowTitle(Q(logic_.Caption));
}

void TIniPadWindow::SetEditorText(const QString& text) {
    loading_ = true;
    edit_->setText(text);
    edit_->markerDeleteAll();
    edit_->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    edit_->setModified(false);
    loading_ = false;
}

void TIniPadWindow::ShowError(const QString& text) {
    UserPrompt().Message(S(text), TPromptKind::Error, S(windowTitle()));
}

int TIniPadWindow::Edit(const QString& fileName) {
    logic_.FileName = S(fileName);
    LoadFile(fileName);
    exec();
    return 1; // mrOk whenever the editor closes
}

bool TIniPadWindow::LoadFile(const QString& fileName) {
    std::string text;
    if (!logic_.LoadFile(S(fileName), text)) return false;
    SetEditorText(Q(text));
    UpdateStatus();
    return true;
}

bool TIniPadWindow::Save() {
    if (logic_.FileName.empty()) return SaveAs();
    try {
        logic_.SaveFile(S(edit_->text()));
    } catch (const EVelkoError& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    edit_->setModified(false);
    UpdateStatus();
    return true;
}

bool TIniPadWindow::SaveAs() {
    QString name = QFileInfo(Q(logic_.FileName)).fileName();
    QString chosen = ChooseFile(true, Q(logic_.DialogFolder()), name);
    if (chosen.isEmpty()) return false;
    std::string previous = logic_.FileName;
    logic_.FileName = S(chosen);
    if (!Save()) {
        logic_.FileName = previous;
        return false;
    }
    return true;
}

bool TIniPadWindow::QueryDiscard() {
    switch (logic_.CloseQuery(UserPrompt())) {
    case TIniPadForm::TCloseAction::Close:
        return true;
    case TIniPadForm::TCloseAction::Save:
        return Save();
    case TIniPadForm::TCloseAction::Cancel:
        return false;
    }
    return false;
}

bool TIniPadWindow::TryClose() {
    if (!QueryDiscard()) return false;
    SavePlacement();
    return true;
}

void TIniPadWindow::accept() {
    if (closing_) return;
    closing_ = true;
    bool go = TryClose();
    closing_ = false;
    if (go) QDialog::done(QDialog::Accepted);
}

void TIniPadWindow::reject() { accept(); }

void TIniPadWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
    accept();
}

void TIniPadWindow::showEvent(QShowEvent* e) {
    logic_.Shown();
    QDialog::showEvent(e);
}

void TIniPadWindow::LoadPlacement() {
    const std::string key = ProgramKey();
    if (key.empty() || !Settings().SectionExists(key, TIniPadForm::kFormName)) return;
    const char* f = TIniPadForm::kFormName;
    TWindowRect r{Settings().ReadInteger(key, f, "Left", x()),
                  Settings().ReadInteger(key, f, "Top", y()),
                  Settings().ReadInteger(key, f, "Width", width()),
                  Settings().ReadInteger(key, f, "Height", height())};
    TScreenSize size{1920, 1080};
    if (QScreen* screen = QApplication::primaryScreen())
        size = {screen->geometry().width(), screen->geometry().height()};
    ClampWindowPosition(r, size);
    move(r.Left, r.Top);
    if (r.Width > 0 && r.Height > 0) resize(r.Width, r.Height);
}

void TIniPadWindow::SavePlacement() {
    const std::string key = ProgramKey();
    if (key.empty()) return;
    // A write that fails loses only the window's position.
    const char* f = TIniPadForm::kFormName;
    Settings().WriteInteger(key, f, "Left", x());
    Settings().WriteInteger(key, f, "Top", y());
    Settings().WriteInteger(key, f, "Width", width());
    Settings().WriteInteger(key, f, "Height", height());
}

// --- commands

void TIniPadWindow::FileNew() {
    if (logic_.Modified && !QueryDiscard()) return;
    SetEditorText(QString());
    logic_.NewFile();
    UpdateStatus();
}

void TIniPadWindow::FileOpen() {
    QString name = QFileInfo(Q(logic_.FileName)).fileName();
    QString chosen = ChooseFile(false, Q(logic_.DialogFolder()), name);
    if (chosen.isEmpty()) return;
    if (!QueryDiscard()) return;
    if (!LoadFile(chosen)) ShowError(QStringLiteral("Error reading file %1").arg(chosen));
}

void TIniPadWindow::PrintSetup() {
    if (!printer_) printer_ = new QsciPrinter(QPrinter::HighResolution);
    QPageSetupDialog dlg(printer_, this);
    dlg.exec();
}

void TIniPadWindow::PrintTo(QPrinter& printer) {
    // Margins in millimetres: right 15, bottom 25; 15 for the header above the text.
    printer.setPageMargins(QMarginsF(20, 15 + 15, 15, 25), QPageLayout::Millimeter);
    if (auto* qp = dynamic_cast<QsciPrinter*>(&printer)) {
        qp->setWrapMode(QsciScintilla::WrapWord);
        qp->printRange(edit_);
        return;
    }
    QsciPrinter staged(QPrinter::HighResolution);
    staged.setOutputFormat(printer.outputFormat());
    staged.setOutputFileName(printer.outputFileName());
    staged.setPageMargins(QMarginsF(20, 15 + 15, 15, 25), QPageLayout::Millimeter);
    staged.printRange(edit_);
}

void TIniPadWindow::Print() {
    if (!printer_) printer_ = new QsciPrinter(QPrinter::HighResolution);
    QPrintDialog dlg(printer_, this);
    if (dlg.exec() == QDialog::Accepted) PrintTo(*printer_);
}

TIniPadSearchDlg* TIniPadWindow::FindDialog() {
    if (!find_) find_ = new TIniPadSearchDlg(this, false);
    return find_;
}

TIniPadSearchDlg* TIniPadWindow::ReplaceDialog() {
    if (!replace_) replace_ = new TIniPadSearchDlg(this, true);
    return replace_;
}

void TIniPadWindow::ShowFind() {
    TIniPadSearchDlg* d = FindDialog();
    if (d->FindText()->text().isEmpty() && replace_)
        d->FindText()->setText(replace_->FindText()->text());
    if (d->FindText()->text().isEmpty() && edit_->hasSelectedText())
        d->FindText()->setText(edit_->selectedText());
    d->show();
    d->raise();
}

void TIniPadWindow::ShowReplace() {
    TIniPadSearchDlg* d = ReplaceDialog();
    if (d->FindText()->text().isEmpty() && find_)
        d->FindText()->setText(find_->FindText()->text());
    d->show();
    d->raise();
}

bool TIniPadWindow::FindNext(const QString& text, bool down, bool matchCase, bool wholeWord) {
    if (text.isEmpty()) return false;
    int line = -1, index = -1;
    if (!down && edit_->hasSelectedText()) {
        // Searching backwards starts before the current match, not inside it.
        int l2, i2;
        edit_->getSelection(&line, &index, &l2, &i2);
    }
    return edit_->findFirst(text, false, matchCase, wholeWord, false, down, line, index, true);
}

bool TIniPadWindow::ReplaceOne(const QString& text, const QString& with, bool down,
                               bool matchCase, bool wholeWord) {
    if (text.isEmpty()) return false;
    const QString selected = edit_->selectedText();
    const bool onMatch = matchCase ? selected == text
                                   : selected.compare(text, Qt::CaseInsensitive) == 0;
    if (!onMatch && !FindNext(text, down, matchCase, wholeWord)) return false;
    edit_->replace(with);
    FindNext(text, down, matchCase, wholeWord);
    return true;
}

int TIniPadWindow::ReplaceAll(const QString& text, const QString& with, bool matchCase,
                              bool wholeWord) {
    if (text.isEmpty()) return 0;
    int count = 0;
    edit_->beginUndoAction();
    bool found = edit_->findFirst(text, false, matchCase, wholeWord, false, true, 0, 0, false);
    while (found) {
        edit_->replace(with);
        ++count;
        found = edit_->findNext();
    }
    edit_->endUndoAction();
    return count;
}

void TIniPadWindow::LineCount() {
    UserPrompt().Message(TIniPadForm::LineCountText(edit_->lines()), TPromptKind::Information,
                         S(windowTitle()));
}

void TIniPadWindow::ToggleLineNumbers() {
    const bool show = lineNumbers_->isChecked();
    edit_->setMarginLineNumbers(0, show);
    edit_->setMarginWidth(0, show ? QStringLiteral("00000") : QString());
    if (!show) edit_->setMarginWidth(0, 0);
}

void TIniPadWindow::SelectBackground() {
    QColor c = QColorDialog::getColor(lexer_->paper(QsciLexerProperties::Default), this);
    if (!c.isValid()) return;
    lexer_->setPaper(c);
    edit_->setPaper(c);
}

void TIniPadWindow::BrowseWeb() {
    std::string web = Settings().ReadString("Software", "Orvantis", "web", kFallbackWeb);
    if (web.empty()) web = kFallbackWeb;
    QDesktopServices::openUrl(QUrl(Q(web)));
}

void TIniPadWindow::ToggleBookmark() {
    int line, index;
    edit_->getCursorPosition(&line, &index);
    if (edit_->markersAtLine(line) & (1 << kBookmark))
        edit_->markerDelete(line, kBookmark);
    else
        edit_->markerAdd(line, kBookmark);
}

void TIniPadWindow::NextBookmark() {
    int line, index;
    edit_->getCursorPosition(&line, &index);
    int next = edit_->markerFindNext(line + 1, 1 << kBookmark);
    if (next < 0) next = edit_->markerFindNext(0, 1 << kBookmark);
    if (next >= 0) edit_->setCursorPosition(next, 0);
}

void TIniPadWindow::ToggleMark() {
    int line, index;
    edit_->getCursorPosition(&line, &index);
    if (edit_->markersAtLine(line) & (1 << kMark))
        edit_->markerDelete(line, kMark);
    else
        edit_->markerAdd(line, kMark);
}

void TIniPadWindow::ToggleRecording() {
    if (!recording_) {
        macro_->clear();
        macro_->startRecording();
        recording_ = true;
    } else {
        macro_->endRecording();
        recording_ = false;
    }
    if (auto* a = findChild<QAction*>(QStringLiteral("MacroRecord1"))) a->setChecked(recording_);
}

void TIniPadWindow::PlayMacro() {
    if (recording_) ToggleRecording();
    macro_->play();
}

} // namespace velko::gui
