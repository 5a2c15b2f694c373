// The main dialog driven as a user drives it, on the offscreen platform.
// Message boxes, the file picker, the window menu and the About box are
// answered by ModalAnswers.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include <QApplication>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSplitter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeView>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include "ModalAnswers.h"
#include "RunGate.h"
#include "app/CAboutBox.h"
#include "app/CAnalyzerDlg.h"
#include "app/DialogUnits.h"
#include "app/ReportPane.h"
#include "app/RunSummary.h"
#include "app/StatementViewer.h"
#include "app/StatusLine.h"
#include "StatementGenerator.h"

namespace {

// A cell of a list's model as it shows.
QString Cell(const QTreeView* list, int row, int column) { return list->model()->index(row, column).data().toString(); }

// OFX_TEST_DIR comes from the build and must expand to a string literal. The preprocessor leaves
// two adjacent literals, which the compiler joins before QStringLiteral makes one constant of
// them.
const QString kFixtures = QStringLiteral(OFX_TEST_DIR "/analysis/fixtures");
// Built from kFixtures, so it has to stay below it: objects at namespace scope in one source file
// are initialised in the order they are written.
const QString kCleanStatement = kFixtures + QStringLiteral("/no_aggregates.ofx");

// The five buttons in the order the runs disable and enable them.
const char* const kButtonNames[] = {"browseButton", "analyzeButton", "analyzeDirButton", "exitButton",
                                    "viewFileButton"};

// Gives an empty string when the file cannot be opened, so a caller that needs the text to be
// there checks it for a known ending or for not being empty. The file is opened without the Text
// flag, so CR LF stays as two characters: a comparison with the pane goes through AsPaneText
// first, and one with a written report does not.
QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromLocal8Bit(file.readAll());
}

// The pane shows the report's CR LF line ends as plain line breaks.
QString AsPaneText(QString report) { return report.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Tests run on copies because a run writes its outputs beside the statement, which would otherwise
// leave them among the fixtures. QFile::copy does not replace a file that exists, so the name must
// be new in the folder.
QString CopyInto(const QTemporaryDir& directory, const QString& source, const QString& name) {
    const QString copy = directory.filePath(name);
    QFile::copy(source, copy);
    return copy;
}

// Every entry of a folder, hidden ones too, by name.
QStringList EntriesIn(const QString& folder) {
    // Hidden and System are asked for so that a leftover temporary file or a broken link shows up
    // in the comparisons. The sort is by name with case counted, which puts capitals first: the
    // expected lists therefore hold big.OR1 before big.ofx.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Hands every event of a run on to the dialog's observer, for a test to
// change one on the way.
class ForwardingObserver : public ofxanalyzer::RunObserver {
public:
    // Keeps a reference and owns nothing, so the observer given must outlive this object. A
    // derived class takes over this constructor with a using declaration, overrides just the
    // events it wants to change, and calls m_to itself for whatever should still reach the dialog.
    explicit ForwardingObserver(ofxanalyzer::RunObserver& to) : m_to(to) {}
    void RunBegun() override { m_to.RunBegun(); }
    void RunEnded() override { m_to.RunEnded(); }
    void FileNameChanged(const std::string& fileName) override { m_to.FileNameChanged(fileName); }
    void ReportRestarted() override { m_to.ReportRestarted(); }
    void ReportAppended(std::string_view text) override { m_to.ReportAppended(text); }
    void ShowMessage(const std::string& text) override { m_to.ShowMessage(text); }
    bool CancelRequested() override { return m_to.CancelRequested(); }
    // Hands on the dialog's own flag, not a copy, so a cancel set during the run is visible
    // through the pointer at once. An override that returns nullptr takes this way away and leaves
    // CancelRequested as the way to ask.
    const std::atomic<bool>* CancelFlag() const override { return m_to.CancelFlag(); }
    void Progress(const ofxanalyzer::RunProgress& progress) override { m_to.Progress(progress); }

protected:
    // Protected rather than private, so that a derived class can send the dialog events of its
    // own, as the long report test does with an extra ReportAppended.
    ofxanalyzer::RunObserver& m_to;
};

// The dialog shown, as the application shows it, with the field filled.
struct ShownDialog {
    // The name is turned into the file system's bytes, as the dialog takes a std::string. show()
    // returns at once, unlike exec(), so the test's own code goes on and drives the window;
    // activateWindow asks for the keyboard focus that the key tests need.
    explicit ShownDialog(const QString& fileName) : dialog(QFile::encodeName(fileName).toStdString()) {
        dialog.show();
        dialog.activateWindow();
    }

    // Controls are found by object name, so these names are a contract with the dialog: renaming
    // one there makes findChild return null here, and the test that uses it crashes instead of
    // failing with a message.
    QLineEdit* Field() { return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameField")); }
    QPlainTextEdit* Pane() { return dialog.findChild<QPlainTextEdit*>(QStringLiteral("outputPane")); }
    QPushButton* Button(const char* name) { return dialog.findChild<QPushButton*>(QLatin1String(name)); }
    QString StatusLine() { return dialog.findChild<QLabel*>(QStringLiteral("statusLine"))->text(); }

    // The states come in the order of kButtonNames, so one comparison with kAllEnabled or
    // kAllDisabled covers the five buttons and a mismatch names the index of the wrong one. The
    // Cancel button is not in the list, since it works the other way round, and the tests check it
    // by itself.
    QList<bool> ButtonStates() {
        QList<bool> states;
        for (const char* name : kButtonNames) {
            states.append(Button(name)->isEnabled());
        }
        return states;
    }

    CAnalyzerDlg dialog;
};

// Needs one entry for each name in kButtonNames: QCOMPARE compares the lengths of two lists too,
// so a button added there without a value here fails every check of the states.
const QList<bool> kAllEnabled{true, true, true, true, true};
const QList<bool> kAllDisabled{false, false, false, false, false};

// What a message box showed, and the dialog's state while it was up.
struct BoxSeen {
    // Stays empty until a step fills the struct. The cancel and close tests rely on this: an empty
    // text after the run means that no message box came up.
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<bool> buttons;
    QString pane;
    // The value -1 marks a bar that was not looked at. Both bar fields start with it, so value
    // equal to maximum would hold even if no box had come; a check that the maximum is above 0
    // rules this out, and rules out a busy bar as well, whose maximum is 0 in Qt.
    int barValue = -1;
    int barMaximum = -1;
};

// Makes the step that answers one message box with OK after noting what could be seen at that
// moment. Both arguments are captured by reference, so the dialog and the BoxSeen must live for as
// long as the ModalAnswers that holds the step; the tests declare them above it for this reason.
ModalAnswers::Step AcceptBox(ShownDialog& shown, BoxSeen& seen) {
    return [&shown, &seen](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box == nullptr) {
            window->close();  // not the box the test waits for: fail, do not hang
            return;
        }
        // The bar is read here, with the box still open, since the tests want its state at the end
        // of the run and not after the dialog has gone back to rest.
        const auto* bar = shown.dialog.findChild<QProgressBar*>(QStringLiteral("runProgress"));
        seen = {box->text(),  box->windowTitle(), box->icon(), shown.ButtonStates(), shown.Pane()->toPlainText(),
                bar->value(), bar->maximum()};
        // Comes last on purpose. The click ends the box and lets the dialog enable its buttons
        // again, so anything noted after it could show the state after the run instead of the
        // state while the box was up.
        box->button(QMessageBox::Ok)->click();
    };
}

}  // namespace

// Qt Test calls the private slots in the order they are declared, and a slot ending in _data first
// builds the rows for the slot of the same name, which then runs once per row. The tests share one
// process and one settings folder, so recent files, the last folder and the check box carry over
// from one to the next. Q_OBJECT in a source file needs the include of DialogTest.moc at the
// file's end.
class DialogTest : public QObject {
    Q_OBJECT

private slots:
    void controlsFollowTheTemplateInVisualTabOrder();
    void analyzeShowsTheReportWithButtonsHeldUntilTheBoxCloses_data();
    void analyzeShowsTheReportWithButtonsHeldUntilTheBoxCloses();
    void aFileFailingTheParserShowsWhyBeforeTheBox();
    void singleByteValuesShowAsTheirCharacters();
    void windowCannotBeClosedWhileARunHoldsIt();
    void analyzeDirListsTheFilesAndWritesTheirReports();
    void analyzeDirWithNothingToAnalyzeSaysWhy_data();
    void analyzeDirWithNothingToAnalyzeSaysWhy();
    void browseStartsInTheFieldsFolderAndCancelKeepsTheField();
    void viewFileHandsTheWholeFieldToTheOpener_data();
    void viewFileHandsTheWholeFieldToTheOpener();
    void windowMenuOpensTheAboutBox();
    void realStatementsRunToTheEnd_data();
    void realStatementsRunToTheEnd();
    void screenshotAfterARunOnTheSample();
    void interfaceAnswersWhileARunIsHeld();
    void cancelStopsTheRunAtTheNextStage_data();
    void cancelStopsTheRunAtTheNextStage();
    void closingDuringARunCancelsItAndThenCloses_data();
    void closingDuringARunCancelsItAndThenCloses();
    void cancelEndsTheParserStage_data();
    void cancelEndsTheParserStage();
    void quittingDuringARunWaitsForIt();
    void cancelStopsADirectoryRunBetweenFiles();
    void paneFollowsTheEndUnlessScrolledUp();
    void statusLineSumsUpTheRun_data();
    void statusLineSumsUpTheRun();
    void summaryTexts_data();
    void summaryTexts();
    void viewFileSaysWhenTheFileCannotBeShown_data();
    void viewFileSaysWhenTheFileCannotBeShown();
    void paneMenuOffersTheAboutBox();
    void controlsFitTheirTexts_data();
    void controlsFitTheirTexts();
    void fileProblemsAreSaidBeforeARun_data();
    void fileProblemsAreSaidBeforeARun();
    void outputsThatCannotBeWrittenAreSaid_data();
    void outputsThatCannotBeWrittenAreSaid();
    void dropsAnywhereTakeLocalPaths_data();
    void dropsAnywhereTakeLocalPaths();
    void analyzeDirOnAnEmptyFieldOffersAFolderChooser();
    void recentFilesReopenTheirRuns();
    void statusLineElidesAndShowsItsWholeText();
    void findAndSaveTheReport();
    void aLargeReportFillsThePaneInPieces();
    void findingsOpenInTheViewerAndTheEditor();
    void copyTakesTheSelectedText_data();
    void copyTakesTheSelectedText();
    void checkAgainstTheStandardIsRemembered();
    void barFollowsTheParsersBytes();
};

// The template's size, in dialog units of the desktop's font, is the
// default and the least size; the pane takes the room of a larger window.
void DialogTest::controlsFollowTheTemplateInVisualTabOrder() {
    ShownDialog shown(QString{});
    QCOMPARE(shown.dialog.windowTitle(), QStringLiteral("Tallora OFX Data Analyzer"));
    QCOMPARE(shown.dialog.font(), QApplication::font());
    const QSize templateSize = DialogUnits(QApplication::font()).ToPixels(361, 175);
    // The least size may be larger than the template, since the layout can ask for more room than
    // the dialog units give, for instance with a wide font. It must not be smaller.
    QVERIFY(shown.dialog.minimumWidth() >= templateSize.width());
    QVERIFY(shown.dialog.minimumHeight() >= templateSize.height());
    QCOMPARE(shown.dialog.size(), shown.dialog.minimumSize());
    // QWIDGETSIZE_MAX is Qt's value for a widget without an upper limit, so this says that the
    // window can be enlarged freely.
    QCOMPARE(shown.dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const Qt::WindowFlags flags = shown.dialog.windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(QFontInfo(shown.Pane()->font()).fixedPitch());
    QCOMPARE(shown.Pane()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(shown.Button("analyzeButton")->isDefault());
    QCOMPARE(shown.dialog.focusWidget(), shown.Field());

    const QStringList tabOrder{"fileNameField",    "browseButton",   "validateBox", "analyzeButton",
                               "analyzeDirButton", "viewFileButton", "exitButton",  "outputPane"};
    QStringList visited;
    // Walks the focus chain, which is a ring, from the field until it comes back to the field. A
    // do loop is needed because the start is also the end: a while loop with the same test would
    // stop before its first step. Hidden widgets and those that Tab does not reach are in the ring
    // too and are left out, which is why the Cancel button, hidden without a run, is not in the
    // expected list.
    QWidget* widget = shown.Field();
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible()) {
            visited.append(widget->objectName());
        }
        widget = widget->nextInFocusChain();
    } while (widget != shown.Field());
    QCOMPARE(visited, tabOrder);

    // In the order of kButtonNames, whose entry i is looked up for text i. The ampersand marks the
    // letter that works with Alt, so the comparison fixes the shortcuts as well as the words.
    const QStringList texts{"&Browse...", "&Analyze", "Analyze &Dir", "E&xit", "&View File"};
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(shown.Button(kButtonNames[i])->text(), texts[i]);
    }
    QVERIFY(shown.Pane()->isReadOnly());

    // Both sizes are taken before the window grows. The pane must gain exactly the 200 by 150
    // pixels that the window gains, and the button none, so the whole surplus goes to the pane.
    // The pane is checked with a retry because the layout is brought up to date from the event
    // loop.
    const QSize paneBefore = shown.Pane()->size();
    const QSize buttonBefore = shown.Button("analyzeButton")->size();
    shown.dialog.resize(shown.dialog.size() + QSize(200, 150));
    QTRY_COMPARE(shown.Pane()->size(), paneBefore + QSize(200, 150));
    QCOMPARE(shown.Button("analyzeButton")->size(), buttonBefore);
}

void DialogTest::analyzeShowsTheReportWithButtonsHeldUntilTheBoxCloses_data() {
    // Holds the object name of the control that gets the Enter key; an empty value means a click
    // on the button instead. The three rows share one test body, so the key in either control must
    // lead to the very same run as the button.
    QTest::addColumn<QString>("enterIn");
    QTest::newRow("Analyze button") << QString{};
    QTest::newRow("Enter in the filename field") << QStringLiteral("fileNameField");
    QTest::newRow("Enter in the output pane") << QStringLiteral("outputPane");
}

void DialogTest::analyzeShowsTheReportWithButtonsHeldUntilTheBoxCloses() {
    QFETCH(QString, enterIn);
    QTemporaryDir directory;
    ShownDialog shown(CopyInto(directory, kCleanStatement, QStringLiteral("no_aggregates.ofx")));
    // The old text is there to be replaced. The pane is later compared as a whole with the
    // expected report, so a run that added to the old text instead of clearing it would fail.
    shown.Pane()->setPlainText(QStringLiteral("report of an earlier run"));
    BoxSeen seen;
    // Set up before the click, so that the answer is ready whenever the box comes. A box without
    // an answer would wait for a user who is not there.
    ModalAnswers answers({AcceptBox(shown, seen)});

    if (!enterIn.isEmpty()) {
        auto* target = shown.dialog.findChild<QWidget*>(enterIn);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
    } else {
        QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    }

    QVERIFY(answers.Done());
    const QString expected = AsPaneText(ReadText(kFixtures + QStringLiteral("/no_aggregates.expected")));
    // Guards the comparison below: ReadText gives an empty string for a missing file, and this
    // line makes sure that the expected report was read through to its last line.
    QVERIFY(expected.endsWith(QStringLiteral("Done Analyzing File\n")));
    QCOMPARE(seen.text, QStringLiteral("Completed Analyzing File."));
    QCOMPARE(seen.caption, QStringLiteral("Tallora OFX Investment Analyzer"));
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttons, kAllDisabled);
    QCOMPARE(seen.pane, expected);
    // Checked before the equality because two untouched fields of BoxSeen, both -1, would be equal
    // too.
    QVERIFY(seen.barMaximum > 0);
    QCOMPARE(seen.barValue, seen.barMaximum);
    QCOMPARE(shown.ButtonStates(), kAllEnabled);
    // The same text was already in the pane while the box was up. Comparing once more after the
    // box has closed shows that closing it neither adds to the report nor clears it.
    QCOMPARE(shown.Pane()->toPlainText(), expected);
    // The title holds the file's name without its folder, which is a temporary one here, followed
    // by a long dash and the program's title.
    QCOMPARE(shown.dialog.windowTitle(), QStringLiteral("no_aggregates.ofx \u2014 Tallora OFX Data Analyzer"));
}

// The parser's text, which says why, is in the pane before the box comes.
void DialogTest::aFileFailingTheParserShowsWhyBeforeTheBox() {
    QTemporaryDir directory;
    ShownDialog shown(
        CopyInto(directory, kFixtures + QStringLiteral("/directory/broken.ofx"), QStringLiteral("broken.ofx")));
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(answers.Done());
    QCOMPARE(seen.text, QStringLiteral("File Failed Parse."));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.buttons, kAllDisabled);
    QVERIFY(seen.barMaximum > 0);  // stopped, not a busy bar
    QVERIFY(seen.barValue < seen.barMaximum);
    QVERIFY(seen.pane.startsWith(QStringLiteral("Running Data Through Parser\nHRESULT       = -2147467259\n")));
    QVERIFY(seen.pane.contains(QStringLiteral("Error Location = line 39, column 1\n")));
    QCOMPARE(shown.Pane()->toPlainText(), seen.pane);
    // The report must end with the parser's own text: a heading of the later work in the pane
    // would mean that the run went on after the failure.
    QVERIFY(!seen.pane.contains(QStringLiteral("Reading Data Into Buffer")));
    QCOMPARE(shown.ButtonStates(), kAllEnabled);
}

// A value written in Latin-1, as OFX 1.x files mostly are, is quoted in the
// report as its bytes and shown as its characters.
void DialogTest::singleByteValuesShowAsTheirCharacters() {
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("latin1.ofx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray transaction = "<STMTTRN>\n<TRNTYPE>DEBIT\n<TRNAMT>-1.00\n<FITID>caf\xe9\n</STMTTRN>\n";
    // The same transaction is written twice, so its FITID occurs twice and the run reports a
    // duplicate. That message quotes the value, which is what brings the byte into the pane. The
    // empty line ends the header.
    file.write("OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<STMTRS>\n<BANKTRANLIST>\n" +
               transaction + transaction + "</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n");
    // Closing writes out what QFile still holds in its buffer; the run opens the file by its path
    // and has to find it complete.
    file.close();
    ShownDialog shown(path);
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(answers.Done());
    QCOMPARE(seen.text, QStringLiteral("Completed Analyzing File."));
    QVERIFY(shown.Pane()->toPlainText().contains(
        QStringLiteral("ERROR: Duplicate FITID in <STMTTRN>:\n\t<FITID>caf\u00e9\n")));
}

void DialogTest::windowCannotBeClosedWhileARunHoldsIt() {
    QTemporaryDir directory;
    ShownDialog shown(CopyInto(directory, kCleanStatement, QStringLiteral("a.ofx")));
    // Starts as true so that the test also fails if no box comes and the step below does not run.
    bool closedDuringRun = true;
    ModalAnswers answers({[&](QWidget* box) {
        // Both ways of leaving are tried with the box still open: Escape, which closes a plain
        // QDialog, and close(). Visibility is read before OK is clicked, since the refusal has to
        // hold while the run is still waiting for its box.
        QTest::keyClick(&shown.dialog, Qt::Key_Escape);
        shown.dialog.close();
        closedDuringRun = !shown.dialog.isVisible();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    }});
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(answers.Done());
    QVERIFY(!closedDuringRun);
    QVERIFY(shown.dialog.isVisible());

    QTest::mouseClick(shown.Button("exitButton"), Qt::LeftButton);
    QVERIFY(!shown.dialog.isVisible());
    // Rejected is the result QDialog gives for a cancel or a close, so leaving by the Exit button
    // counts as the same kind of ending.
    QCOMPARE(shown.dialog.result(), int(QDialog::Rejected));

    // Escape with no run going does nothing: the report stays.
    ShownDialog again(QString{});
    // Escape goes to the field, the pane and the dialog in turn, because the widget with the focus
    // gets the key first and passes on what it does not use. None of the three ways may reach
    // QDialog's own handling, which would close the window.
    again.Pane()->setPlainText(QStringLiteral("a report"));
    QTest::keyClick(again.Field(), Qt::Key_Escape);
    QTest::keyClick(again.Pane(), Qt::Key_Escape);
    QTest::keyClick(&again.dialog, Qt::Key_Escape);
    QVERIFY(again.dialog.isVisible());
    QCOMPARE(again.Pane()->toPlainText(), QStringLiteral("a report"));
}

// Only the file with findings gets a report, holding the findings under
// their check's heading, as the single-file run reports them.
void DialogTest::analyzeDirListsTheFilesAndWritesTheirReports() {
    // The stem of two fixture files: with .ofx it is the statement and with .expected the report
    // of a single-file run on it. The findings for the directory run are cut out of that report,
    // so there is no second copy of them to keep in step.
    const QString withFindings = QStringLiteral(OFX_TEST_DIR "/checks/fixtures/signs_payments");
    const QString singleFileReport = ReadText(withFindings + QStringLiteral(".expected"));
    const QString heading = QStringLiteral("Verifying Sign Correctness\r\n");
    // Start of the text after the heading. The heading has 28 characters with its CR LF, so if it
    // begins at position p the findings begin at p + 28 and run up to the next heading, and the
    // length given to mid() is the distance between these two places.
    const qsizetype findingsStart = singleFileReport.indexOf(heading) + heading.size();
    const QString findings = singleFileReport.mid(
        findingsStart, singleFileReport.indexOf(QStringLiteral("Verifying Total Calculations\r\n")) - findingsStart);
    // Without this check an empty cut would turn the comparison with b.OUT into one of the heading
    // alone.
    QVERIFY(!findings.isEmpty());

    QTemporaryDir directory;
    // The later name is copied first, so the listing, which has a.ofx before b.ofx, does not
    // simply follow the order in which the files were made. The third copy is a sound statement
    // under the name notes.txt and must not be listed: files are chosen by their ending, not by
    // what is in them.
    CopyInto(directory, withFindings + QStringLiteral(".ofx"), QStringLiteral("b.ofx"));
    CopyInto(directory, kCleanStatement, QStringLiteral("a.ofx"));
    CopyInto(directory, kCleanStatement, QStringLiteral("notes.txt"));
    ShownDialog shown(directory.path());
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});

    QTest::mouseClick(shown.Button("analyzeDirButton"), Qt::LeftButton);

    QVERIFY(answers.Done());
    // The dialog was given the folder without a slash at its end. The run adds one, which then
    // shows both in the field and in the paths of the listing.
    const QString folder = directory.path() + QStringLiteral("/");
    QCOMPARE(shown.Field()->text(), folder);
    const QString listing = QStringLiteral(
                                "Analyze Dir only analyzes OFX files.\nOutput for each file is in "
                                ".OUT file.\n\nFiles being processed:\n\t") +
                            folder + QStringLiteral("a.ofx\n\t") + folder + QStringLiteral("b.ofx\n");
    QCOMPARE(shown.Pane()->toPlainText(), listing);
    QCOMPARE(seen.text, QStringLiteral("Completed Analyzing Directory."));
    QCOMPARE(seen.caption, QStringLiteral("Tallora OFX Investment Analyzer"));
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttons, kAllDisabled);
    QCOMPARE(seen.barValue, seen.barMaximum);
    QCOMPARE(shown.ButtonStates(), kAllEnabled);
    QCOMPARE(QDir(directory.path()).entryList({QStringLiteral("*.OUT")}, QDir::Files), QStringList{"b.OUT"});
    // Compared without AsPaneText, so the report file must have CR LF line ends, like the
    // single-file report it is cut from.
    QCOMPARE(ReadText(directory.filePath(QStringLiteral("b.OUT"))), heading + findings);

    // The file that got a report stands out in the list, and its report is
    // in the findings list, to be opened.
    const QTextDocument* pane = shown.Pane()->document();
    // Blocks count from 0 and an empty line is a block too: 0 and 1 are the two sentences on top,
    // 2 is empty, 3 is the heading of the list, 4 is a.ofx and 5 is b.ofx.
    QCOMPARE(pane->findBlockByNumber(4).text(), QStringLiteral("\t") + folder + QStringLiteral("a.ofx"));
    QCOMPARE(QTextCursor(pane->findBlockByNumber(4)).charFormat().fontWeight(), int(QFont::Normal));
    // A text cursor tells the format of the character before it, so it is moved one step into the
    // line to read the format of the line's first character, the tab.
    QTextCursor marked(pane->findBlockByNumber(5));
    marked.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(marked.charFormat().fontWeight(), int(QFont::Bold));
    auto* list = shown.dialog.findChild<QTreeView*>(QStringLiteral("findingsList"));
    QVERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 1);
    // In a directory run the last column holds the path of a report, where a single-file run has
    // the message of a finding.
    QCOMPARE(Cell(list, 0, 3), directory.filePath(QStringLiteral("b.OUT")));
    // Sent by hand in place of a double click or Enter on the row, whose effect depends on the
    // style and the platform.
    emit list->activated(list->model()->index(0, 0));
    auto* viewer = shown.dialog.findChild<StatementViewer*>(QStringLiteral("statementViewer"));
    QVERIFY(viewer != nullptr && viewer->isVisible());
    QCOMPARE(viewer->findChild<QPlainTextEdit*>(QStringLiteral("statementText"))->toPlainText(),
             AsPaneText(heading + findings));
}

void DialogTest::analyzeDirWithNothingToAnalyzeSaysWhy_data() {
    QTest::addColumn<QString>("field");     // relative to the test's folder, or empty
    QTest::addColumn<QString>("expected");  // the box's text; FOLDER stands for the test's folder
    // FOLDER is a placeholder because the temporary folder does not exist yet when the rows are
    // made; the test puts the real path in. The field has no slash after missing, while the
    // expected text has one: the dialog completes a folder's path before it reports on it, but
    // leaves the path of a file as it is.
    QTest::newRow("missing path") << QStringLiteral("missing") << QStringLiteral("Folder not found: FOLDER/missing/");
    QTest::newRow("a file") << QStringLiteral("statement.ofx") << QStringLiteral("Not a folder: FOLDER/statement.ofx");
    QTest::newRow("no .ofx file") << QStringLiteral("empty/") << QStringLiteral("No .ofx files in FOLDER/empty/");
    QTest::newRow("cannot be searched") << QStringLiteral("locked")
                                        << QStringLiteral(
                                               "Folder cannot be searched: FOLDER/locked/ (Permission denied)");
}

// Nothing is analysed and nothing written; the box and the status line say
// why, never "Completed Analyzing Directory.", and the report of the run
// before stays in the pane.
void DialogTest::analyzeDirWithNothingToAnalyzeSaysWhy() {
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QTemporaryDir directory;
    CopyInto(directory, kCleanStatement, QStringLiteral("statement.ofx"));
    QVERIFY(QDir(directory.path()).mkpath(QStringLiteral("empty")));
    QVERIFY(QDir(directory.path()).mkpath(QStringLiteral("locked")));
    CopyInto(directory, kCleanStatement, QStringLiteral("locked/inside.ofx"));
    // Without the read and search bits the folder can be neither listed nor entered, although its
    // owner could still change its mode. The statement inside has to be copied before this, since
    // nothing can be put there afterwards.
    QFile::setPermissions(directory.filePath(QStringLiteral("locked")), QFileDevice::WriteOwner);
    // Gives the permissions back on every way out, also when a failed check returns early. The
    // guard is declared after the temporary folder and is therefore destroyed before it, so the
    // folder can still be emptied and removed.
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(directory.filePath(QStringLiteral("locked")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    // The superuser can read the folder whatever its mode says, so the row would test nothing and
    // is skipped.
    if (field == QStringLiteral("locked") && QDir(directory.filePath(field)).isReadable()) {
        QSKIP("permissions do not hold for this user");
    }
    // Taken after the setup and before the dialog exists. Comparing with it at the end shows that
    // the refused run left no report and no temporary file in the folder.
    const QStringList before = EntriesIn(directory.path());
    ShownDialog shown(field.isEmpty() ? QString{} : directory.filePath(field));
    shown.Pane()->setPlainText(QStringLiteral("report of an earlier run"));
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});

    QTest::mouseClick(shown.Button("analyzeDirButton"), Qt::LeftButton);

    QVERIFY(answers.Done());
    // Works on a copy, since replace() changes the string it is called on. The row for a missing
    // path, for example, becomes "Folder not found: ", the temporary folder's path and
    // "/missing/".
    const QString text = QString(expected).replace(QStringLiteral("FOLDER"), directory.path());
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(shown.StatusLine(), text);
    QCOMPARE(shown.Pane()->toPlainText(), QStringLiteral("report of an earlier run"));
    QCOMPARE(shown.ButtonStates(), kAllEnabled);
    QCOMPARE(EntriesIn(directory.path()), before);
}

// The picker starts in the folder of the path in the field; OK stores the
// chosen path, Cancel leaves the field as the user typed it.
void DialogTest::browseStartsInTheFieldsFolderAndCancelKeepsTheField() {
    QTemporaryDir directory;
    const QString chosen = CopyInto(directory, kCleanStatement, QStringLiteral("chosen.ofx"));
    // The file does not exist but its folder does, so the picker's start has to come from the path
    // in the text and not from finding the file.
    const QString typed = directory.filePath(QStringLiteral("typed but not there.ofx"));
    ShownDialog shown(QStringLiteral("/stored/name.ofx"));
    QStringList filters;
    QString suffix;
    QString initialName;
    QString startFolder;
    const auto cancel = [](QWidget* window) { qobject_cast<QFileDialog*>(window)->reject(); };

    // One step for each of the three clicks on Browse below, used up in this order: look and
    // cancel, choose and accept, cancel again. The picker is Qt's own, as main() turns native ones
    // off, which is what makes the cast to QFileDialog and the search for its inner fields work.
    ModalAnswers answers({
        [&](QWidget* window) {
            auto* picker = qobject_cast<QFileDialog*>(window);
            filters = picker->nameFilters();
            suffix = picker->defaultSuffix();
            initialName = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            startFolder = picker->directory().absolutePath();
            picker->reject();
        },
        [&](QWidget* window) {
            auto* picker = qobject_cast<QFileDialog*>(window);
            picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(chosen);
            // QFileDialog declares accept() as protected. Calling it through the base class, where
            // it is public, still runs the QFileDialog version because the function is virtual.
            static_cast<QDialog*>(picker)->accept();  // public in QDialog
        },
        cancel,
    });

    // Replaces the name that the dialog was made with. A picker that started in /stored would show
    // that the dialog uses the earlier name and not the current text.
    shown.Field()->setText(typed);
    QTest::mouseClick(shown.Button("browseButton"), Qt::LeftButton);
    QCOMPARE(shown.Field()->text(), typed);
    QCOMPARE(startFolder, QDir(directory.path()).absolutePath());
    QCOMPARE(filters, (QStringList{"OFX Files (*.ofx)", "All Files (*)"}));
    QCOMPARE(suffix, QStringLiteral("OFX"));
    QCOMPARE(initialName, QStringLiteral("*.OFX"));

    QTest::mouseClick(shown.Button("browseButton"), Qt::LeftButton);
    QCOMPARE(shown.Field()->text(), chosen);

    QTest::mouseClick(shown.Button("browseButton"), Qt::LeftButton);
    QVERIFY(answers.Done());
    // The field now holds a path that came from the picker, and a cancel must keep that too, just
    // as it kept the typed one.
    QCOMPARE(shown.Field()->text(), chosen);
}

void DialogTest::viewFileHandsTheWholeFieldToTheOpener_data() {
    QTest::addColumn<QString>("field");
    // A shell would run $(id), end the command at the semicolon and split the path at its spaces.
    // The opener must get the text unchanged as one argument, so no shell may be involved.
    QTest::newRow("spaces and shell characters") << QStringLiteral("/tmp/my statements/$(id); a&b.ofx");
    QTest::newRow("empty field") << QString{};
}

// A stand-in opener, first on the PATH, writes down the arguments it got and
// goes on running, as a slow opener may when the window is closed.
void DialogTest::viewFileHandsTheWholeFieldToTheOpener() {
    QFETCH(QString, field);
    QTemporaryDir bin;
    // Carries the name of the real desktop opener, so that a search along the PATH finds this one
    // first.
    const QString opener = bin.filePath(QStringLiteral("xdg-open"));
    const QString argumentsFile = bin.filePath(QStringLiteral("arguments"));
    {
        // The inner scope closes the script before it is run. Until then its text may still sit in
        // QFile's buffer, and Linux refuses to execute a file that is open for writing.
        QFile script(opener);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes the number of its arguments and then one argument per line. It writes
        // to a temporary name and renames the result, so the file the test waits for appears
        // complete and cannot be read half written. The final exec turns the shell into the
        // sleeping process.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"" +
                     QFile::encodeName(argumentsFile) + "\"\nexec sleep 30\n");
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    // The folder is put in front of the old PATH and does not replace it, because the script still
    // needs mv and sleep.
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
    // The variable belongs to the whole process, so it has to be put back for the tests that
    // follow, also after a failed check.
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
    ShownDialog shown(field);

    QTest::mouseClick(shown.Button("viewFileButton"), Qt::LeftButton);

    if (field.isEmpty()) {
        // That nothing happens cannot be waited for, so this row gives an opener half a second in
        // which it could have left its file.
        QTest::qWait(500);
        QVERIFY(!QFile::exists(argumentsFile));
    } else {
        QTRY_VERIFY(QFile::exists(argumentsFile));
        // The first line is the argument count, 1, and the second is the field's text. A path
        // split at its spaces would give a larger count and more lines.
        QCOMPARE(ReadText(argumentsFile), QStringLiteral("1\n") + field + QStringLiteral("\n"));
    }
}

void DialogTest::windowMenuOpensTheAboutBox() {
    ShownDialog shown(QString{});
    QStringList menuItems;
    QString aboutTitle;
    QStringList aboutTexts;
    bool aboutHasIcon = false;
    ModalAnswers answers({
        [&](QWidget* window) {
            // The first window to come is the context menu. Its entries are read before the key
            // press, which picks the About item by its underlined letter; A is the marked letter
            // of no other item in the expected list, so the item starts at once. A separator has
            // an empty text, hence the empty entry in that list.
            for (const QAction* action : window->actions()) {
                menuItems.append(action->text());
            }
            QTest::keyClick(window, Qt::Key_A);
        },
        [&](QWidget* window) {
            auto* about = qobject_cast<CAboutBox*>(window);
            aboutTitle = about->windowTitle();
            for (const QLabel* label : about->findChildren<QLabel*>()) {
                // Labels with a picture and labels with text are told apart by their pixmap: a
                // null one means that the label shows words.
                if (label->pixmap().isNull()) {
                    aboutTexts.append(label->text());
                } else {
                    aboutHasIcon = true;
                }
            }
            QTest::mouseClick(about->findChild<QPushButton*>(), Qt::LeftButton);
        },
    });

    // A spot 4 pixels in from the left and bottom edges, in the margin beside the controls, so
    // that the dialog's own menu is asked for and not that of a field or the pane.
    const QPoint background(4, shown.dialog.height() - 4);
    QContextMenuEvent event(QContextMenuEvent::Mouse, background, shown.dialog.mapToGlobal(background));
    QApplication::sendEvent(&shown.dialog, &event);

    QTRY_VERIFY(answers.Done());
    // Waits until the About box is really gone, since its parts must not outlive the dialog that
    // goes away when the test ends.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(menuItems, (QStringList{"&Find...", "Find &Next", "&Save Report As...", "Analyze F&older...",
                                     "&Recent Files", "", "&About Tallora OFX Data Analyzer..."}));
    QCOMPARE(aboutTitle, QStringLiteral("About Tallora OFX Data Analyzer"));
    // The version --version gives.
    QProcess commandLine;
    // Asks the command line program, so that the two programs cannot come to state different
    // versions. The version is the last word of the output: section() with -1 takes the part after
    // the last space.
    commandLine.start(QStringLiteral(OFX_ANALYZER), {QStringLiteral("--version")});
    QVERIFY(commandLine.waitForFinished(60000));
    const QString version =
        QString::fromLatin1(commandLine.readAllStandardOutput()).trimmed().section(QLatin1Char(' '), -1);
    // A fixed value, to be changed together with the program's version. The comparison of the two
    // programs alone would also pass if both had the same wrong number.
    QCOMPARE(version, QStringLiteral("1.0.3.0"));
    QVERIFY(aboutTexts.contains(QStringLiteral("Tallora OFX Data Analyzer Version ") + version));
    QVERIFY(aboutHasIcon);
}

void DialogTest::realStatementsRunToTheEnd_data() {
    QTest::addColumn<QString>("file");
    // A skip in the data function skips the whole test, so a machine without the folder of real
    // statements gets a note instead of a failure.
    if (!QFileInfo::exists(QStringLiteral(OFX_CORPUS_DIR))) {
        QSKIP("the folder of real statements is absent");
    }
    QDirIterator files(QStringLiteral(OFX_CORPUS_DIR), {QStringLiteral("*.ofx")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // The row is named after the last two parts of the path, so /x/bank/may.ofx gives
        // bank/may.ofx, which is short and still tells files of the same name in different folders
        // apart.
        QTest::newRow(qPrintable(file.section(QLatin1Char('/'), -2))) << file;
    }
}

// Files from banks and brokerages, in their own encodings and layouts: the
// run ends with one of its two boxes and gives the buttons back.
void DialogTest::realStatementsRunToTheEnd() {
    QFETCH(QString, file);
    QTemporaryDir directory;
    ShownDialog shown(CopyInto(directory, file, QFileInfo(file).fileName()));
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(answers.Done());
    // Both endings are accepted, as a real file may well fail the parser. What the test requires
    // is that the run ends in one of them; a completed run must also have its closing line in the
    // pane.
    if (seen.text != QStringLiteral("File Failed Parse.")) {
        QCOMPARE(seen.text, QStringLiteral("Completed Analyzing File."));
        QVERIFY(shown.Pane()->toPlainText().endsWith(QStringLiteral("\nDone Analyzing File\n")));
    }
    QCOMPARE(shown.ButtonStates(), kAllEnabled);
}

// Saves the picture of the dialog that the README shows, in the build tree
// and, when OFX_DIALOG_PICTURE names a file, there too: a run on the sample
// from its own folder, the window tall enough for the whole report.
void DialogTest::screenshotAfterARunOnTheSample() {
    QTemporaryDir directory;
    CopyInto(directory, QStringLiteral(OFX_EXAMPLES_DIR "/sample.ofx"), QStringLiteral("sample.ofx"));
    // The current folder belongs to the whole process. The guard below puts it back before the
    // temporary folder is removed, being declared after it, and the old path is needed again at
    // the end for the picture's name.
    const QString startFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(directory.path()));
    const auto restoreFolder = qScopeGuard([&] { QDir::setCurrent(startFolder); });
    // A bare name, resolved against the current folder, keeps the path of the temporary folder out
    // of the field and so out of the picture.
    ShownDialog shown(QStringLiteral("sample.ofx"));
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(answers.Done());
    const QString report = shown.Pane()->toPlainText();
    QVERIFY(report.startsWith(QStringLiteral("Running Data Through Parser\nNo Parse Errors\n")));
    QVERIFY(report.endsWith(QStringLiteral("Done Analyzing File\n")));
    QVERIFY(shown.StatusLine().endsWith(QStringLiteral("; wrote sample.OR1")));

    // Wide enough for the report beside its findings, one of them selected.
    auto* list = shown.dialog.findChild<QTreeView*>(QStringLiteral("findingsList"));
    QVERIFY(list->isVisible());
    QVERIFY(list->model()->rowCount() > 0);
    list->setCurrentIndex(list->model()->index(0, 0));
    shown.dialog.resize(1100, shown.dialog.height());
    QCoreApplication::processEvents();
    auto* splitter = qobject_cast<QSplitter*>(list->parentWidget());
    // Splits the width 11 to 9 between the report and the findings, that is 55 and 45 percent:
    // 1000 pixels would give 550 and 450. The product is formed before the division, so whole
    // numbers lose less than a pixel each.
    splitter->setSizes({splitter->width() * 11 / 20, splitter->width() * 9 / 20});
    QScrollBar* bar = shown.Pane()->verticalScrollBar();
    // Makes the window taller in steps of 20 pixels until nothing is left to scroll. Events are
    // handled after each step because the scroll range is brought up to date by the layout. The
    // limit of 2000 pixels ends the loop if the report does not fit, and the check after it then
    // fails.
    while (bar->maximum() > 0 && shown.dialog.height() < 2000) {
        shown.dialog.resize(shown.dialog.width(), shown.dialog.height() + 20);
        QCoreApplication::processEvents();
    }
    QCOMPARE(bar->maximum(), 0);
    const QPixmap picture = shown.dialog.grab();
    QCOMPARE(picture.size(), shown.dialog.size());
    QVERIFY(picture.save(QStringLiteral(OFX_SCREENSHOT)));
    const QString named = qEnvironmentVariable("OFX_DIALOG_PICTURE");
    if (!named.isEmpty()) {
        // A relative name given by the caller is meant from the folder where the program was
        // started, not from the temporary one that is current now, so it is resolved against the
        // stored path.
        QVERIFY(picture.save(QDir(startFolder).absoluteFilePath(named)));
    }
}

// A statement of about the given size from the benchmarks' generator, with
// a share of faulty transactions.
QString GenerateStatement(const QTemporaryDir& directory, const QString& name, std::uint64_t bytes,
                          double faultShare = 0.0) {
    StatementOptions options;
    options.targetBytes = bytes;
    options.faultShare = faultShare;
    const QString path = directory.filePath(name);
    // An empty path tells the caller that the file could not be written.
    return WriteStatementFile(options, QFile::encodeName(path).toStdString()) ? path : QString();
}

// Fills a folder with files s0001.ofx, s0002.ofx ... up to count files in
// all, each a hard link to first (s0000.ofx), which makes thousands quickly.
bool LinkCopies(const QTemporaryDir& directory, const QString& first, int count) {
    // Starts at 1 because the first file already exists as number 0, so a count of 300 adds
    // s0001.ofx to s0299.ofx. The number is padded to four digits, which keeps the order by name
    // the same as the order by number. The loop ends at the first error. Hard links share one
    // content, so writing to one of these files would change them all.
    std::error_code error;
    for (int i = 1; i < count && !error; ++i) {
        std::filesystem::create_hard_link(
            QFile::encodeName(first).toStdString(),
            QFile::encodeName(directory.filePath(QStringLiteral("s%1.ofx").arg(i, 4, 10, QLatin1Char('0'))))
                .toStdString(),
            error);
    }
    return !error;
}

bool WaitForRunEnd(const CAnalyzerDlg& dialog) {
    // Keeps handling events while it waits, so the interface thread can take in the end of the
    // run, and gives up with false after two minutes.
    return QTest::qWaitFor([&dialog] { return !dialog.RunInProgress(); }, 120000);
}

// The text ends in a line break, so the last section is the empty piece after it and the one
// before that, number -2, is the last line: "a\nb\n" gives "b".
QString LastLine(const QString& pane) { return pane.section(QLatin1Char('\n'), -2, -2); }

// While a run goes on (held in its parser stage), timers on the interface
// thread keep firing, the window lays itself out anew, shows that it is
// busy and holds the buttons; once released the run ends as usual.
void DialogTest::interfaceAnswersWhileARunIsHeld() {
    QTemporaryDir directory;
    // A statement of about one megabyte, made for the test and named so that the outputs big.OR1
    // and big.ofx can be told apart in the folder afterwards.
    const QString statement = GenerateStatement(directory, QStringLiteral("big.ofx"), 1'000'000);
    ShownDialog shown(statement);
    RunGate gate(AtParserStage);
    // The hook has to be in the dialog before the click, since the stage at which the run is to be
    // held comes right after its start.
    shown.dialog.SetRunGate(gate.Hook());
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(gate.WaitUntilHeld());

    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(5);
    // Five ticks can be counted only if the interface thread returns to its event loop again and
    // again, which it could not do if the run were working or waiting on it.
    QTRY_VERIFY(ticks >= 5);
    QTRY_COMPARE(shown.StatusLine(), QStringLiteral("Running the parser"));
    // The findings list is in view from the run's start, empty until its end.
    auto* list = shown.dialog.findChild<QTreeView*>(QStringLiteral("findingsList"));
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 0);
    const QSize paneBefore = shown.Pane()->size();
    shown.dialog.resize(shown.dialog.size() + QSize(100, 100));
    QTRY_COMPARE(shown.Pane()->size(), paneBefore + QSize(100, 100));
    // Confirms that the run was still held after the checks above, so what they saw belongs to a
    // run in progress and not to one that had already ended.
    QVERIFY(gate.Held());
    QVERIFY(shown.dialog.RunInProgress());
    QCOMPARE(shown.dialog.cursor().shape(), Qt::BusyCursor);
    QCOMPARE(shown.Field()->cursor().shape(), Qt::BusyCursor);
    QCOMPARE(shown.Pane()->viewport()->cursor().shape(), Qt::BusyCursor);
    // The one control of use during a run keeps the plain arrow, while the window around it shows
    // the busy pointer.
    QCOMPARE(shown.Button("cancelButton")->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(shown.ButtonStates(), kAllDisabled);
    QVERIFY(shown.Button("cancelButton")->isVisible());
    QVERIFY(shown.Button("cancelButton")->isEnabled());
    QVERIFY(shown.dialog.findChild<QProgressBar*>(QStringLiteral("runProgress"))->isVisible());
    // A drop during the run is refused.
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(statement)});
    // The event is sent straight to the dialog without a real drag. It carries a pointer to the
    // data and does not own it, so the data has to live until the event has been handled.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&shown.dialog, &enter);
    QVERIFY(!enter.isAccepted());

    gate.Release();
    QVERIFY(answers.Done());
    QCOMPARE(seen.text, QStringLiteral("Completed Analyzing File."));
    QCOMPARE(seen.buttons, kAllDisabled);
    QVERIFY(shown.Pane()->toPlainText().endsWith(QStringLiteral("\nDone Analyzing File\n")));
    QCOMPARE(shown.dialog.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(shown.Field()->cursor().shape(), Qt::IBeamCursor);
    QCOMPARE(shown.Pane()->viewport()->cursor().shape(), Qt::IBeamCursor);
    QVERIFY(!shown.Button("cancelButton")->isVisible());
    QVERIFY(shown.StatusLine().endsWith(QStringLiteral("; wrote big.OR1")));
    // Lists the folder completely, so a temporary file left by the run would make the comparison
    // fail.
    QCOMPARE(EntriesIn(directory.path()), (QStringList{"big.OR1", "big.ofx"}));
}

void DialogTest::cancelStopsTheRunAtTheNextStage_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape") << true;
}

// Held as the records stage begins, after the parser stage: the run stops
// there. The report's last line says so, no box comes, and only the
// parser's output stays beside the file.
void DialogTest::cancelStopsTheRunAtTheNextStage() {
    QFETCH(bool, byEscape);
    QTemporaryDir directory;
    ShownDialog shown(GenerateStatement(directory, QStringLiteral("big.ofx"), 1'000'000));
    // The gate takes any condition on the progress. This one matches the first report of the
    // records stage, when the parser's output is already complete on disk.
    RunGate gate([](const RunProgress& progress) { return progress.stage == RunStage::Records; });
    shown.dialog.SetRunGate(gate.Hook());
    BoxSeen seen;
    // An answer is kept ready although no box is expected: if one came it would be closed and its
    // text noted, and the check for an empty text would fail instead of the test hanging.
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(gate.WaitUntilHeld());
    if (byEscape) {
        // Sent to the pane and not to the dialog, so the key has to work from a control that could
        // use keys itself.
        QTest::keyClick(shown.Pane(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(shown.Button("cancelButton"), Qt::LeftButton);
    }
    QVERIFY(shown.dialog.isVisible());
    // Stopping: the buttons come back only once the run has ended.
    QTRY_COMPARE(shown.StatusLine(), QStringLiteral("Stopping at the next stage or file..."));
    // Leaves time for buttons that would wrongly come back while the run is still held; checking
    // at once could pass by being too early.
    QTest::qWait(100);
    QCOMPARE(shown.ButtonStates(), kAllDisabled);
    QVERIFY(!shown.Button("cancelButton")->isEnabled());
    gate.Release();
    QVERIFY(WaitForRunEnd(shown.dialog));

    const QString pane = shown.Pane()->toPlainText();
    QVERIFY(pane.startsWith(QStringLiteral("Running Data Through Parser\nNo Parse Errors\n\n")));
    QCOMPARE(LastLine(pane), QStringLiteral("Analysis Cancelled By The User"));
    QVERIFY(!pane.contains(QStringLiteral("Done Analyzing File")));
    QVERIFY(seen.text.isEmpty());
    QVERIFY(shown.dialog.isVisible());
    QCOMPARE(shown.ButtonStates(), kAllEnabled);
    QCOMPARE(shown.StatusLine(), QStringLiteral("Cancelled; wrote big.OR1"));
    // The .OR1 file belongs to the parser stage, which had ended before the cancel, so it stays
    // and the status line names it.
    QCOMPARE(EntriesIn(directory.path()), (QStringList{"big.OR1", "big.ofx"}));
}

void DialogTest::closingDuringARunCancelsItAndThenCloses_data() {
    QTest::addColumn<bool>("failsTheParser");
    QTest::newRow("large statement") << false;
    QTest::newRow("a file failing the parser") << true;
}

// Close during a run stops it and then closes the window; a box the run
// would show after the close is left out. The file failing the parser goes
// through a parser stage that no cancel reaches, which fails it after the
// close; the large statement's parse is stopped as it begins.
void DialogTest::closingDuringARunCancelsItAndThenCloses() {
    QFETCH(bool, failsTheParser);
    QTemporaryDir directory;
    ShownDialog shown(failsTheParser ? CopyInto(directory, kFixtures + QStringLiteral("/directory/broken.ofx"),
                                                QStringLiteral("big.ofx"))
                                     : GenerateStatement(directory, QStringLiteral("big.ofx"), 1'000'000));
    if (failsTheParser) {
        // A cancel is seen between stages only.
        class BetweenStages : public ForwardingObserver {
        public:
            using ForwardingObserver::ForwardingObserver;
            // Only this answer is changed. The other events, CancelRequested among them, still go
            // to the dialog, so the cancel is known but cannot interrupt the parser's work in the
            // middle.
            const std::atomic<bool>* CancelFlag() const override { return nullptr; }
        };
        // Replaces the function that the dialog calls for a file run. The observer in between
        // lives on the stack of that call, which is long enough because RunFile returns only when
        // the run is over.
        shown.dialog.SetFileRun(
            [](const std::string& path, ofxanalyzer::RunObserver& observer, const ofxanalyzer::RunOptions& options) {
                BetweenStages betweenStages(observer);
                return ofxanalyzer::RunFile(path, betweenStages, options);
            });
    }
    RunGate gate(AtParserStage);
    shown.dialog.SetRunGate(gate.Hook());
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(gate.WaitUntilHeld());
    // The first close must not take effect at once: the window stays and the run is still in
    // progress. The dialog remembers the wish, and the window goes away after the gate has let the
    // run come to its end.
    shown.dialog.close();
    QVERIFY(shown.dialog.isVisible());
    QVERIFY(shown.dialog.RunInProgress());
    gate.Release();
    QTRY_VERIFY_WITH_TIMEOUT(!shown.dialog.isVisible(), 60000);
    QVERIFY(!shown.dialog.RunInProgress());
    QVERIFY(seen.text.isEmpty());
    QCOMPARE(shown.dialog.result(), int(QDialog::Rejected));
    const QString pane = shown.Pane()->toPlainText();
    if (failsTheParser) {
        // Here the parser had its own result before the cancel was looked at, so the report shows
        // the error and not the cancel line, and the .TR1 file is written. In the other row the
        // parse itself is cut short and leaves the statement alone in the folder.
        QVERIFY(pane.contains(QStringLiteral("Error Location = line 39, column 1\n")));
        QVERIFY(!pane.contains(QStringLiteral("Analysis Cancelled By The User")));
        QCOMPARE(EntriesIn(directory.path()), (QStringList{"big.TR1", "big.ofx"}));
    } else {
        QCOMPARE(pane, QStringLiteral("Running Data Through Parser\nAnalysis Cancelled By The User\n"));
        QCOMPARE(EntriesIn(directory.path()), QStringList{"big.ofx"});
    }
}

void DialogTest::cancelEndsTheParserStage_data() {
    QTest::addColumn<QString>("source");  // a fixture, or empty for a 20 MB statement
    QTest::addColumn<bool>("midway");     // held once the parser has written its first megabytes
    QTest::addColumn<bool>("earlierOutput");
    QTest::newRow("midway through a clean statement") << QString{} << true << false;
    QTest::newRow("an earlier .OR1 stays as it was") << QString{} << true << true;
    QTest::newRow("as a faulty file's parse begins") << QStringLiteral("/directory/broken.ofx") << false << false;
}

// Cancel while the parser stage works ends the run there: the stage adds
// nothing to the report, which ends with the cancel line; the .OR1 being
// written is removed, no .TR1 is written, an older .OR1 stays untouched, no
// box comes and the buttons come back.
void DialogTest::cancelEndsTheParserStage() {
    QFETCH(QString, source);
    QFETCH(bool, midway);
    QFETCH(bool, earlierOutput);
    QTemporaryDir directory;
    // Twenty megabytes are enough for the parser to report its bytes on the way, so the gate can
    // hold it in the middle. The faulty fixture gets the same name, so that the expected folder
    // contents are the same for the rows.
    ShownDialog shown(source.isEmpty() ? GenerateStatement(directory, QStringLiteral("big.ofx"), 20'000'000)
                                       : CopyInto(directory, kFixtures + source, QStringLiteral("big.ofx")));
    const QByteArray earlier = "an earlier run's output\r\n";
    if (earlierOutput) {
        // A file with known bytes in the place of the output. The cancelled run must leave exactly
        // these bytes, so it may not open this file for writing before the parse has succeeded.
        QFile old(directory.filePath(QStringLiteral("big.OR1")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(earlier), qint64(earlier.size()));
    }
    // The two conditions have different types, a lambda and a function, and the conditional
    // operator needs a common one, so both are wrapped in std::function. A total above 0 is what
    // tells a report of the parser's bytes from the one at the start of the stage.
    RunGate gate(midway ? std::function<bool(const RunProgress&)>([](const RunProgress& progress) {
        return progress.stage == RunStage::Parser && progress.total > 0;
    })
                        : std::function<bool(const RunProgress&)>(AtParserStage));
    shown.dialog.SetRunGate(gate.Hook());
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(gate.WaitUntilHeld());
    QTest::mouseClick(shown.Button("cancelButton"), Qt::LeftButton);
    QCOMPARE(shown.ButtonStates(), kAllDisabled);
    gate.Release();
    QVERIFY(WaitForRunEnd(shown.dialog));

    // Compared as a whole, so the parser stage may not have added a single line between its
    // heading and the cancel line.
    QCOMPARE(shown.Pane()->toPlainText(),
             QStringLiteral("Running Data Through Parser\nAnalysis Cancelled By The User\n"));
    QVERIFY(seen.text.isEmpty());
    QCOMPARE(shown.ButtonStates(), kAllEnabled);
    QCOMPARE(shown.StatusLine(), QStringLiteral("Cancelled"));
    if (earlierOutput) {
        QCOMPARE(EntriesIn(directory.path()), (QStringList{"big.OR1", "big.ofx"}));
        QFile old(directory.filePath(QStringLiteral("big.OR1")));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), earlier);
    } else {
        QCOMPARE(EntriesIn(directory.path()), QStringList{"big.ofx"});
    }
}

// The window going away (the program quitting) during a run: the run is
// cancelled and waited for, and no temporary file stays behind.
void DialogTest::quittingDuringARunWaitsForIt() {
    QTemporaryDir directory;
    const QString big = GenerateStatement(directory, QStringLiteral("big.ofx"), 1'000'000);
    // On the heap, so that the test can destroy the window at a moment of its choice while the run
    // goes on.
    auto dialog = std::make_unique<CAnalyzerDlg>(QFile::encodeName(big).toStdString());
    RunGate gate([](const RunProgress& progress) { return progress.stage == RunStage::Records; });
    dialog->SetRunGate(gate.Hook());
    dialog->show();
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("analyzeButton")), Qt::LeftButton);
    QVERIFY(gate.WaitUntilHeld());
    QVERIFY(dialog->RunInProgress());
    // The run goes on into the records as the window goes.
    gate.Release();
    // The destructor has to wait for the run, so the gate is opened first: a run still held would
    // keep it waiting. The folder is listed directly after this without any further waiting, which
    // would show an output still in the making.
    dialog.reset();
    QCOMPARE(EntriesIn(directory.path()), (QStringList{"big.OR1", "big.ofx"}));
}

// Between two files: those finished keep their reports, the pane ends with
// the cancel line, no box says the run completed.
void DialogTest::cancelStopsADirectoryRunBetweenFiles() {
    QTemporaryDir directory;
    // One transaction in a hundred is faulty, so each of the linked files has findings and gets a
    // report. This makes the number of .OUT files a count of the files that were finished.
    const QString first = GenerateStatement(directory, QStringLiteral("s0000.ofx"), 300'000, 0.01);
    constexpr int kFiles = 300;
    QVERIFY(LinkCopies(directory, first, kFiles));
    ShownDialog shown(directory.path());
    // Files are counted from 0 here, so 3 is the fourth file and the status line says "file 4 of
    // 300".
    RunGate gate(AtFile(3));
    shown.dialog.SetRunGate(gate.Hook());
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeDirButton"), Qt::LeftButton);
    QVERIFY(gate.WaitUntilHeld());
    QTRY_COMPARE(shown.StatusLine(), QStringLiteral("file 4 of 300"));
    QTest::mouseClick(shown.Button("cancelButton"), Qt::LeftButton);
    gate.Release();
    QVERIFY(WaitForRunEnd(shown.dialog));

    // The file held at is delivered; the next one is not begun.
    const QString pane = shown.Pane()->toPlainText();
    QCOMPARE(LastLine(pane), QStringLiteral("Analysis Cancelled By The User"));
    // Each file takes one line of the listing and the line ends with its name, so counting the
    // ending with its line break counts the files begun.
    const qsizetype listed = pane.count(QStringLiteral(".ofx\n"));
    QCOMPARE(listed, 4);
    const QStringList entries = EntriesIn(directory.path());
    // As many reports as listed files: the file at which the run was held was finished, and no
    // report belongs to a file that is not in the listing.
    QCOMPARE(entries.filter(QStringLiteral(".OUT")).size(), listed);
    // Looks for names that begin with a dot, which is how a temporary file would be hidden;
    // EntriesIn lists those too.
    QCOMPARE(entries.filter(QRegularExpression(QStringLiteral("^\\."))), QStringList{});
    QVERIFY(seen.text.isEmpty());
    QCOMPARE(shown.StatusLine(), QStringLiteral("Cancelled after 4 of 300 files; 4 got a .OUT report"));
}

// The pane shows the end of the growing report, unless the user has scrolled
// up during the run: then it stays where the user put it.
void DialogTest::paneFollowsTheEndUnlessScrolledUp() {
    QTemporaryDir directory;
    const QString first = CopyInto(directory, kCleanStatement, QStringLiteral("s0000.ofx"));
    QVERIFY(LinkCopies(directory, first, 3000));
    ShownDialog shown(directory.path());
    QScrollBar* bar = shown.Pane()->verticalScrollBar();
    BoxSeen seen;
    ModalAnswers followed({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeDirButton"), Qt::LeftButton);
    QVERIFY(followed.Done());
    // Makes sure that there is plenty to scroll. With a listing that fits the pane, value and
    // maximum would both be 0 and the next check would prove nothing.
    QVERIFY(bar->maximum() > 2000);
    QCOMPARE(bar->value(), bar->maximum());

    shown.Pane()->clear();
    RunGate gate(AtFile(1000));
    shown.dialog.SetRunGate(gate.Hook());
    ModalAnswers scrolled({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeDirButton"), Qt::LeftButton);
    QVERIFY(gate.WaitUntilHeld());
    // Waits until the pane has lines enough that position 10 is clearly above the end. Set
    // earlier, the value could be cut down to the maximum and count as being at the end, and the
    // pane would follow the report again.
    QTRY_VERIFY(bar->maximum() > 20);
    QVERIFY(shown.dialog.RunInProgress());
    bar->setValue(10);
    gate.Release();
    QVERIFY(scrolled.Done());
    QVERIFY(bar->maximum() > 2000);
    // The report has grown by some 2000 lines since the bar was moved, and the position is still
    // the one that was set.
    QCOMPARE(bar->value(), 10);
}

void DialogTest::statusLineSumsUpTheRun_data() {
    QTest::addColumn<QStringList>("files");  // copied into the test's folder
    QTest::addColumn<bool>("directoryRun");
    QTest::addColumn<QString>("summary");
    const QString checks = QStringLiteral(OFX_TEST_DIR "/checks/fixtures/");
    const QString directory = kFixtures + QStringLiteral("/directory/");
    QTest::newRow("clean") << QStringList{kCleanStatement} << false << QStringLiteral("No findings; wrote f0.OR1");
    QTest::newRow("four findings") << QStringList{checks + QStringLiteral("signs_payments.ofx")} << false
                                   << QStringLiteral("4 findings; wrote f0.OR1");
    QTest::newRow("parser failure") << QStringList{directory + QStringLiteral("broken.ofx")} << false
                                    << QStringLiteral("The file failed the parser; wrote f0.TR1");
    QTest::newRow("directory") << QStringList{directory + QStringLiteral("broken.ofx"),
                                              directory + QStringLiteral("clean_a.ofx"),
                                              directory + QStringLiteral("duplicate_fitid.ofx")}
                               << true << QStringLiteral("2 of 3 files got a .OUT report; 1 failed the parser");
}

// The status line under the pane; the report itself is as the command line
// writes it.
void DialogTest::statusLineSumsUpTheRun() {
    QFETCH(QStringList, files);
    QFETCH(bool, directoryRun);
    QFETCH(QString, summary);
    QTemporaryDir directory;
    QString first;
    for (int i = 0; i < files.size(); ++i) {
        const QString copy = CopyInto(directory, files[i], QStringLiteral("f%1.ofx").arg(i));
        // Keeps the path of the first copy and passes over the later ones. The copies are named
        // f0.ofx, f1.ofx and so on, and that is where the names in the expected summaries come
        // from.
        first = first.isEmpty() ? copy : first;
    }
    ShownDialog shown(directoryRun ? directory.path() : first);
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button(directoryRun ? "analyzeDirButton" : "analyzeButton"), Qt::LeftButton);
    QVERIFY(answers.Done());
    QCOMPARE(shown.StatusLine(), summary);
    // The summary belongs to the status line alone. In the report it would make the window's text
    // differ from that of the command line.
    QVERIFY(!shown.Pane()->toPlainText().contains(summary));
}

void DialogTest::summaryTexts_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Calls of the summary functions stand in the arguments, so they run while the table is being
    // built, and the test itself only compares two finished strings. A crash in one of them would
    // therefore show up in the data function.
    const auto row = [](const char* name, const std::string& actual, const char* expected) {
        QTest::newRow(name) << QString::fromStdString(actual) << QString::fromLatin1(expected);
    };
    ofxanalyzer::DirectoryResult many;
    many.files = 5001;
    many.reports = 1;
    many.failedParse = 2;
    row("directory", DirectoryRunSummary(many), "1 of 5,001 files got a .OUT report; 2 failed the parser");
    ofxanalyzer::DirectoryResult one;
    one.files = 1;
    // One file and one report that failed: the sentence must use the singular for both and still
    // join the further remark about the memory.
    one.unwrittenReports = {"/x/a.OUT"};
    one.outOfMemory = true;
    row("one file", DirectoryRunSummary(one),
        "0 of 1 file got a .OUT report; 1 report could not be written; the memory ran out");
    ofxanalyzer::DirectoryResult unwritten;
    // Both reports are counted as made and both are listed as not written, so the number of
    // reports on disk is 2 - 2 = 0, which is what the summary has to say.
    unwritten.files = 2;
    unwritten.reports = 2;
    unwritten.unwrittenReports = {"/x/a.OUT", "/x/b.OUT"};
    row("reports not written", DirectoryRunSummary(unwritten, 2, "Permission denied"),
        "0 of 2 files got a .OUT report; 2 reports could not be written (Permission denied)");
    ofxanalyzer::DirectoryResult cancelled;
    cancelled.files = 5000;
    cancelled.reports = 4;
    cancelled.cancelled = true;
    // The second argument is the number of files done when the cancel came, 822, which the result
    // itself does not tell. It is compared with the 5,000 found.
    row("cancelled directory", DirectoryRunSummary(cancelled, 822),
        "Cancelled after 822 of 5,000 files; 4 got a .OUT report");
    row("parser output not written",
        FileRunSummary(ofxanalyzer::Status::Completed, "", {}, {"a.OR1"}, "Permission denied"),
        "No findings; could not write a.OR1 (Permission denied)");
    row(
        "unwritten outputs named by the parser stage",
        [] {
            // Joins the paths with a bar after each, so one string shows how many were found, in
            // what order, and that the CR LF after the path was not taken into it.
            std::string names;
            for (const std::string& path : UnwrittenParserOutputs(
                     "No Parse Errors\r\n\r\nERROR -- Parser Output Could Not Be Written: /r/o/a.OR1\r\n\r\n")) {
                names += path + "|";
            }
            return names;
        }(),
        "/r/o/a.OR1|");
    // The progress gives the files that are done, and the text names the one being worked on: 1203
    // done means file 1,204. When all 5001 are done there is no next one, so the number stays at
    // the total instead of going to 5,002.
    row("file progress", ProgressText({RunStage::Files, 1203, 5001}), "file 1,204 of 5,001");
    row("last file", ProgressText({RunStage::Files, 5001, 5001}), "file 5,001 of 5,001");
    row("check progress", ProgressText({RunStage::Checks, 2, 7}), "Check 3 of 7");
    row("grouped", GroupedCount(1234567), "1,234,567");
    const auto bar = [](const RunProgress& progress) {
        const ProgressBarSteps steps = ProgressBarFor(progress);
        return std::to_string(steps.value) + " of " + std::to_string(steps.maximum);
    };
    // No total is known yet, and a maximum of 0 is what makes a QProgressBar show that it is busy
    // without a position.
    row("bar in the parser stage", bar({RunStage::Parser, 0, 0}), "0 of 0");
    // Shifting by 20 bits gives mebibytes, so 40 of 100 of them are 40 hundredths. Working in
    // hundredths keeps large byte counts out of the bar, which takes int values.
    row("bar by the parser's bytes", bar({RunStage::Parser, 40 << 20, 100 << 20}), "40 of 100");
    row("bar in the records", bar({RunStage::Records, 0, 0}), "0 of 8");
    // The records take one step and the seven checks one each, eight together. With 6 checks done
    // the value is 1 + 6 = 7, so the bar is one step short of full while the last check is
    // running.
    row("bar at the last check", bar({RunStage::Checks, 6, 7}), "7 of 8");
    row("bar by files", bar({RunStage::Files, 1203, 5001}), "1203 of 5001");
    row("ungrouped", GroupedCount(999), "999");
    // Just one of these lines counts. The ERROR line stands before "Analyzing Data" and is still
    // the parser's, the WARNING line is a finding, and the indented <ERROR> is a quotation from
    // the statement. The two file names are joined with "and".
    row("one finding",
        FileRunSummary(ofxanalyzer::Status::Completed,
                       "Running Data Through Parser\r\nERROR -- not a finding\r\nAnalyzing Data\r\n"
                       "Verifying Other\r\nWARNING: Position skipped\r\n\t<ERROR>\r\n",
                       {"a.OR1", "a.TR1"}),
        "1 finding; wrote a.OR1 and a.TR1");
    row("read failure", FileRunSummary(ofxanalyzer::Status::FailedRead, "", {}), "The file could not be read");
}

void DialogTest::summaryTexts() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void DialogTest::viewFileSaysWhenTheFileCannotBeShown_data() {
    QTest::addColumn<QString>("opener");  // the stand-in's script, or empty for none on the PATH
    QTest::addColumn<QString>("expected");
    QTest::newRow("no opener") << QString{}
                               << QStringLiteral(
                                      "The file cannot be shown: no desktop opener (xdg-open) could be "
                                      "started.\n\n/tmp/a statement.ofx");
    QTest::newRow("opener fails") << QStringLiteral("#!/bin/sh\nexit 3\n")
                                  << QStringLiteral(
                                         "The desktop's opener (xdg-open) could not show the file (exit "
                                         "status 3):\n\n/tmp/a statement.ofx");
}

void DialogTest::viewFileSaysWhenTheFileCannotBeShown() {
    QFETCH(QString, opener);
    QFETCH(QString, expected);
    QTemporaryDir bin;
    // Without a script the folder stays empty, and as it is the whole PATH below, no opener can be
    // found at all.
    if (!opener.isEmpty()) {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(opener.toLatin1());
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    // Here the folder replaces the PATH, unlike in the test of a working opener, so that a real
    // xdg-open on the machine is out of reach. The failing script still runs, as it names its
    // shell by a full path and uses nothing but the shell's own exit.
    qputenv("PATH", QFile::encodeName(bin.path()));
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
    ShownDialog shown(QStringLiteral("/tmp/a statement.ofx"));
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("viewFileButton"), Qt::LeftButton);
    QVERIFY(answers.Done());
    QCOMPARE(seen.text, expected);
    QCOMPARE(seen.caption, QStringLiteral("Tallora OFX Investment Analyzer"));
}

// The pane's own menu keeps its items and adds the About item.
void DialogTest::paneMenuOffersTheAboutBox() {
    ShownDialog shown(QString{});
    shown.Pane()->setPlainText(QStringLiteral("some report"));
    QStringList menuItems;
    QString aboutTitle;
    ModalAnswers answers({
        [&](QWidget* window) {
            // Separators are left out, so the last text is that of the last real item, and more
            // than one text means that the pane's usual items are still there.
            for (const QAction* action : window->actions()) {
                if (!action->isSeparator()) {
                    menuItems.append(action->text());
                }
            }
            QTest::keyClick(window, Qt::Key_A);
        },
        [&](QWidget* window) {
            aboutTitle = window->windowTitle();
            QTest::mouseClick(window->findChild<QPushButton*>(), Qt::LeftButton);
        },
    });
    const QPoint inside(10, 10);
    // Goes to the viewport because a scroll area gets its mouse and menu events there, with
    // positions counted from the viewport's corner.
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, shown.Pane()->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(shown.Pane()->viewport(), &event);
    QTRY_VERIFY(answers.Done());
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(menuItems.last(), QStringLiteral("&About Tallora OFX Data Analyzer..."));
    QVERIFY(menuItems.size() > 1);
    QCOMPARE(aboutTitle, QStringLiteral("About Tallora OFX Data Analyzer"));
}

// Every control has at least the room its text asks for, in the desktop's
// font and in one twice as large (and, run again under QT_SCALE_FACTOR, at
// the desktop's scale).
void DialogTest::controlsFitTheirTexts_data() {
    QTest::addColumn<qreal>("fontScale");
    QTest::newRow("desktop font") << 1.0;
    QTest::newRow("font twice as large") << 2.0;
}

void DialogTest::controlsFitTheirTexts() {
    QFETCH(qreal, fontScale);
    const QFont desktopFont = QApplication::font();
    QFont font = desktopFont;
    font.setPointSizeF(desktopFont.pointSizeF() * fontScale);
    // The font must be set before the window is made, since the dialog takes its size from the
    // application's font when it is built. The guard puts the old font back for the tests that
    // follow.
    QApplication::setFont(font);
    const auto restoreFont = qScopeGuard([&] { QApplication::setFont(desktopFont); });
    ShownDialog shown(QString{});
    CAboutBox about(&shown.dialog);
    about.show();
    QCOMPARE(shown.dialog.font(), font);
    QCoreApplication::processEvents();
    // The casts give both pointers the same type, which a braced list in a range loop needs.
    for (QWidget* window : {static_cast<QWidget*>(&shown.dialog), static_cast<QWidget*>(&about)}) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (qobject_cast<QPushButton*>(control) == nullptr && qobject_cast<QLabel*>(control) == nullptr) {
                continue;
            }
            // The text, without the mnemonic's marker, within the control's own margins.
            const QString text = control->property("text").toString().remove(QLatin1Char('&'));
            // Skips labels that have no words, such as one with a picture or a status line that is
            // still empty.
            if (text.isEmpty()) {
                continue;
            }
            // The room that the text takes on one line in the control's own font. A button gets 8
            // by 4 pixels more, since it draws a frame around its text; a label has none to allow
            // for.
            const QSize needed = control->fontMetrics().size(Qt::TextSingleLine, text) +
                                 (qobject_cast<QPushButton*>(control) ? QSize(8, 4) : QSize(0, 0));
            QVERIFY2(control->width() >= needed.width() && control->height() >= needed.height(),
                     qPrintable(QStringLiteral("%1 \"%2\": %3x%4 for %5x%6")
                                    .arg(window->windowTitle(), text)
                                    .arg(control->width())
                                    .arg(control->height())
                                    .arg(needed.width())
                                    .arg(needed.height())));
        }
    }
}

namespace {

// A file of the test's folder that the run cannot write: a folder in its place.
bool BlockWithAFolder(const QTemporaryDir& directory, const QString& name) {
    // A folder cannot be opened as a file for writing, not even by the superuser, so unlike a
    // change of permissions this needs no skip.
    return QDir(directory.path()).mkpath(name);
}

// Sends a drag of urls over the window at point (in the window), then its
// drop, as the window system delivers them; true when the drop was taken.
bool DropOn(QWidget& window, const QPoint& point, const QList<QUrl>& urls) {
    QMimeData dragged;
    dragged.setUrls(urls);
    // The events go to the native window and not to a widget, so Qt itself finds the widget under
    // the point, as in a real drag. A field or pane that took the drop for itself would show here.
    // The handle exists only once the window has been shown.
    QWindow* handle = window.windowHandle();
    QDragEnterEvent enter(point, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &enter);
    // A refused drag gets no drop, as with a real window system, where the drop follows only an
    // accepted one.
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(point), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &drop);
    return drop.isAccepted();
}

}  // namespace

void DialogTest::fileProblemsAreSaidBeforeARun_data() {
    QTest::addColumn<QString>("field");  // relative to the test's folder, or empty
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty field") << QString{}
                                 << QStringLiteral(
                                        "Type the file to analyze in the Filename field, or pick one "
                                        "with Browse.");
    QTest::newRow("missing file") << QStringLiteral("nope.ofx") << QStringLiteral("File not found: FOLDER/nope.ofx");
    QTest::newRow("a folder") << QStringLiteral("sub")
                              << QStringLiteral(
                                     "FOLDER/sub is a folder: use Analyze Dir to analyze the .ofx files in it.");
    QTest::newRow("empty file") << QStringLiteral("empty.ofx") << QStringLiteral("File is empty: FOLDER/empty.ofx");
    QTest::newRow("unreadable") << QStringLiteral("locked.ofx")
                                << QStringLiteral("File cannot be read: FOLDER/locked.ofx (Permission denied)");
}

// Analyze on what is no file to analyse: nothing runs, nothing is written,
// a warning and the status line say what is wrong, and the report of the run
// before stays in the pane.
void DialogTest::fileProblemsAreSaidBeforeARun() {
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QTemporaryDir directory;
    QVERIFY(QDir(directory.path()).mkpath(QStringLiteral("sub")));
    // Opening for writing creates the file, and the temporary object closes it at the end of the
    // statement, which leaves a file of 0 bytes.
    QFile(directory.filePath(QStringLiteral("empty.ofx"))).open(QIODevice::WriteOnly);
    const QString locked = CopyInto(directory, kCleanStatement, QStringLiteral("locked.ofx"));
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    // Tries to read the file instead of looking at its mode, because the superuser may read it
    // regardless; the row is then skipped.
    if (field == QStringLiteral("locked.ofx") && QFile(locked).open(QIODevice::ReadOnly)) {
        QSKIP("permissions do not hold for this user");
    }
    // Includes the files and the folder made above, so the later comparison covers anything that
    // the refused run might have added or removed.
    const QStringList before = EntriesIn(directory.path());
    ShownDialog shown(field.isEmpty() ? QString{} : directory.filePath(field));
    shown.Pane()->setPlainText(QStringLiteral("report of an earlier run"));
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(answers.Done());
    const QString text = QString(expected).replace(QStringLiteral("FOLDER"), directory.path());
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(shown.StatusLine(), text);
    QCOMPARE(shown.Pane()->toPlainText(), QStringLiteral("report of an earlier run"));
    QCOMPARE(shown.ButtonStates(), kAllEnabled);
    QCOMPARE(EntriesIn(directory.path()), before);
}

void DialogTest::outputsThatCannotBeWrittenAreSaid_data() {
    QTest::addColumn<bool>("directoryRun");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("box");
    QTest::newRow("single file") << false << QStringLiteral("4 findings; could not write f.OR1 (Is a directory)")
                                 << QStringLiteral(
                                        "Completed Analyzing File.\n\n4 findings; could not write f.OR1 "
                                        "(Is a directory)");
    QTest::newRow("directory") << true
                               << QStringLiteral(
                                      "0 of 1 file got a .OUT report; 1 report could not be written (Is a "
                                      "directory)")
                               << QStringLiteral(
                                      "Completed Analyzing Directory.\n\n0 of 1 file got a .OUT report; 1 "
                                      "report could not be written (Is a directory)");
}

// An output the run cannot write (here a folder stands in its place, which
// holds for any user) is never counted as written: the status line and a
// warning box say so, and why; the report keeps its own texts.
void DialogTest::outputsThatCannotBeWrittenAreSaid() {
    QFETCH(bool, directoryRun);
    QFETCH(QString, summary);
    QFETCH(QString, box);
    QTemporaryDir directory;
    const QString statement = CopyInto(directory, QStringLiteral(OFX_TEST_DIR "/checks/fixtures/signs_payments.ofx"),
                                       QStringLiteral("f.ofx"));
    // The folder takes the name of the output that the kind of run writes: the .OUT report for a
    // directory run, the parser's .OR1 for a single file. Writing there fails with "Is a
    // directory", the reason the expected texts carry.
    QVERIFY(BlockWithAFolder(directory, directoryRun ? QStringLiteral("f.OUT") : QStringLiteral("f.OR1")));
    ShownDialog shown(directoryRun ? directory.path() : statement);
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button(directoryRun ? "analyzeDirButton" : "analyzeButton"), Qt::LeftButton);
    QVERIFY(answers.Done());
    QCOMPARE(shown.StatusLine(), summary);
    QCOMPARE(seen.text, box);
    QCOMPARE(seen.icon, QMessageBox::Warning);
    // The run must not remove what stands in the way to make room for its output, so the folder
    // still has to be there.
    QVERIFY(QFileInfo(directory.filePath(directoryRun ? QStringLiteral("f.OUT") : QStringLiteral("f.OR1"))).isDir());
    QVERIFY(shown.Pane()->toPlainText().contains(
        directoryRun ? QStringLiteral("\tERROR -- Unable To Write Report File ")
                     : QStringLiteral("ERROR -- Parser Output Could Not Be Written: ")));
}

void DialogTest::dropsAnywhereTakeLocalPaths_data() {
    QTest::addColumn<QString>("dropOn");  // the control under the drop
    QTest::addColumn<bool>("folder");
    QTest::newRow("a file on the field") << QStringLiteral("fileNameField") << false;
    QTest::newRow("a file on the pane") << QStringLiteral("outputPane") << false;
    QTest::newRow("a folder on the pane") << QStringLiteral("outputPane") << true;
    QTest::newRow("a folder on a button") << QStringLiteral("exitButton") << true;
}

// A dropped file replaces the field's text with its local path (never
// file://, never spliced into the text there) and analyses; a folder goes
// to Analyze Dir. What is not a local path is refused.
void DialogTest::dropsAnywhereTakeLocalPaths() {
    QFETCH(QString, dropOn);
    QFETCH(bool, folder);
    QTemporaryDir directory;
    const QString statement = CopyInto(directory, kCleanStatement, QStringLiteral("dropped.ofx"));
    // A text of its own in the field tells a replaced path from one that was inserted into what
    // was there.
    ShownDialog shown(QStringLiteral("data/"));
    // The drop is sent to the window's native handle, so the window has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&shown.dialog));
    auto* target = shown.dialog.findChild<QWidget*>(dropOn);
    // The middle of the control, turned from its own coordinates into those of the window, which
    // is what the drag events are given in.
    const QPoint point = target->mapTo(&shown.dialog, target->rect().center());
    // A web address is refused when the drag enters, so nothing starts and no answer for a box is
    // needed yet. The address is not opened.
    QVERIFY(!DropOn(shown.dialog, point, {QUrl(QStringLiteral("https://example.org/x.ofx"))}));
    QCOMPARE(shown.Field()->text(), QStringLiteral("data/"));

    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QVERIFY(DropOn(shown.dialog, point, {QUrl::fromLocalFile(folder ? directory.path() : statement)}));
    QVERIFY(answers.Done());
    if (folder) {
        QCOMPARE(shown.Field()->text(), directory.path() + QStringLiteral("/"));
        QCOMPARE(seen.text, QStringLiteral("Completed Analyzing Directory."));
    } else {
        QCOMPARE(shown.Field()->text(), statement);
        QCOMPARE(seen.text, QStringLiteral("Completed Analyzing File."));
    }
}

// Analyze Dir with nothing in the field asks for the folder; the chooser
// starts in the folder used last, as Browse then does.
void DialogTest::analyzeDirOnAnEmptyFieldOffersAFolderChooser() {
    QTemporaryDir directory;
    CopyInto(directory, kCleanStatement, QStringLiteral("a.ofx"));
    QVERIFY(QDir(directory.path()).mkpath(QStringLiteral("sub")));
    ShownDialog shown(QString{});
    BoxSeen seen;
    QString chooserStart;
    QString browseStart;
    // Four windows are expected, in this order: the folder chooser, the box at the end of the run,
    // the chooser of the second click, which shows where it starts, and the file picker of Browse,
    // which shows the same.
    ModalAnswers answers({
        [&](QWidget* window) {
            auto* chooser = qobject_cast<QFileDialog*>(window);
            QCOMPARE(chooser->fileMode(), QFileDialog::Directory);
            chooser->setDirectory(directory.path());
            // The full path in the name field, with the chooser already in that folder, makes
            // accept() take this folder and not one inside it.
            chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(directory.path());
            static_cast<QDialog*>(chooser)->accept();
        },
        AcceptBox(shown, seen),
        [&](QWidget* window) {
            chooserStart = qobject_cast<QFileDialog*>(window)->directory().absolutePath();
            qobject_cast<QFileDialog*>(window)->reject();
        },
        [&](QWidget* window) {
            browseStart = qobject_cast<QFileDialog*>(window)->directory().absolutePath();
            qobject_cast<QFileDialog*>(window)->reject();
        },
    });
    QTest::mouseClick(shown.Button("analyzeDirButton"), Qt::LeftButton);
    // Waits for the text of the box and not for Done(), which cannot become true here because two
    // of the four answers are for windows opened further down.
    QTRY_COMPARE(seen.text, QStringLiteral("Completed Analyzing Directory."));
    QCOMPARE(shown.Field()->text(), directory.path() + QStringLiteral("/"));
    // The run has put its folder into the field, and the chooser comes only for an empty one.
    shown.Field()->clear();
    QTest::mouseClick(shown.Button("analyzeDirButton"), Qt::LeftButton);
    QTest::mouseClick(shown.Button("browseButton"), Qt::LeftButton);
    QVERIFY(answers.Done());
    QCOMPARE(chooserStart, QDir(directory.path()).absolutePath());
    QCOMPARE(browseStart, QDir(directory.path()).absolutePath());
}

// The files and folders analysed, the latest first, in the window menu's
// Recent Files; choosing one runs it again.
void DialogTest::recentFilesReopenTheirRuns() {
    QTemporaryDir directory;
    const QString first = CopyInto(directory, kCleanStatement, QStringLiteral("first.ofx"));
    const QString second = CopyInto(directory, kCleanStatement, QStringLiteral("second.ofx"));
    // On the heap so that this window can be destroyed before the next one is made, as when the
    // program is closed and started again.
    auto shown = std::make_unique<ShownDialog>(first);
    for (const QString& file : {first, second}) {
        BoxSeen seen;
        ModalAnswers answers({AcceptBox(*shown, seen)});
        shown->Field()->setText(file);
        QTest::mouseClick(shown->Button("analyzeButton"), Qt::LeftButton);
        QVERIFY(answers.Done());
    }
    auto* recent = shown->dialog.findChild<QMenu*>(QStringLiteral("recentMenu"));
    // Stands for opening the submenu, which is the moment at which its items are asked for.
    emit recent->aboutToShow();
    QStringList items;
    for (const QAction* action : recent->actions()) {
        items.append(action->text());
    }
    // Looks at the first two items alone, because the settings are shared with the tests before,
    // whose files may follow in the list. The digit after the ampersand is the key that picks the
    // item.
    QCOMPARE(items.mid(0, 2), (QStringList{QStringLiteral("&1 ") + second, QStringLiteral("&2 ") + first}));
    // From the end of the field: the same menu, where the second item runs again.
    BoxSeen seen;
    ModalAnswers answers({[](QWidget* menu) {
                              // With no item marked at first, one press of Down marks the first
                              // item and the next the second, which is the file analysed earlier.
                              QTest::keyClick(menu, Qt::Key_Down);
                              QTest::keyClick(menu, Qt::Key_Down);
                              QTest::keyClick(menu, Qt::Key_Return);
                          },
                          AcceptBox(*shown, seen)});
    shown->dialog.findChild<QAction*>(QStringLiteral("recentFilesAction"))->trigger();
    QVERIFY(answers.Done());
    QCOMPARE(shown->Field()->text(), first);
    QCOMPARE(seen.text, QStringLiteral("Completed Analyzing File."));

    // Stored for the next window, the latest first, once this one has gone.
    shown.reset();
    ShownDialog next(QString{});
    auto* nextRecent = next.dialog.findChild<QMenu*>(QStringLiteral("recentMenu"));
    emit nextRecent->aboutToShow();
    QStringList nextItems;
    for (const QAction* action : nextRecent->actions()) {
        nextItems.append(action->text());
    }
    // The order has turned round against the first list: running the first file again moved it to
    // the top and did not list it a second time.
    QCOMPARE(nextItems.mid(0, 2), (QStringList{QStringLiteral("&1 ") + first, QStringLiteral("&2 ") + second}));
}

void DialogTest::statusLineElidesAndShowsItsWholeText() {
    ShownDialog shown(QString{});
    auto* status = shown.dialog.findChild<StatusLine*>(QStringLiteral("statusLine"));
    const QString whole =
        QStringLiteral("Type the folder to analyze in the Filename field: ") + QString(300, QLatin1Char('x'));
    // The 300 letters at the end make the text wider than the dialog at its least size, so it has
    // to be shortened.
    status->SetStatus(whole);
    QCoreApplication::processEvents();
    QCOMPARE(status->text(), whole);
    QCOMPARE(status->toolTip(), whole);
    // U+2026 is the single character for three dots. It must be the last one shown, and without it
    // the rest must be the beginning of the full text, so the text is cut at its right end.
    QVERIFY(status->ShownText().endsWith(QChar(0x2026)));
    QVERIFY(status->ShownText().size() < whole.size());
    QVERIFY(whole.startsWith(status->ShownText().chopped(1)));
    // The label has to keep a fair width although its text is cut; a label squeezed to a few
    // letters would pass the checks above.
    QVERIFY(status->width() > shown.dialog.width() / 2);
    status->SetStatus(QStringLiteral("3 findings"));
    QCOMPARE(status->ShownText(), QStringLiteral("3 findings"));
}

// Ctrl+F opens the find bar; Enter and F3 go from match to match, Shift+F3
// back; the keyboard selects in the pane; Ctrl+S saves the report's bytes.
void DialogTest::findAndSaveTheReport() {
    QTemporaryDir directory;
    const QString statement = CopyInto(directory, QStringLiteral(OFX_TEST_DIR "/checks/fixtures/signs_payments.ofx"),
                                       QStringLiteral("s.ofx"));
    ShownDialog shown(statement);
    {
        // Held in a block of their own, so these answers are gone before the save chooser further
        // down gets another set.
        BoxSeen seen;
        ModalAnswers answers({AcceptBox(shown, seen)});
        QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
        QVERIFY(answers.Done());
    }
    const QString pane = shown.Pane()->toPlainText();
    const QString needle = QStringLiteral("ERROR");
    QVERIFY(pane.count(needle, Qt::CaseInsensitive) >= 2);  // the find is case-blind

    // The focus widget of the application is known only while one of its windows is active, so the
    // window is made active and waited for before the shortcuts are tried.
    QApplication::setActiveWindow(&shown.dialog);
    QVERIFY(QTest::qWaitForWindowActive(&shown.dialog));
    shown.Pane()->setFocus();
    QTest::keyClick(shown.Pane(), Qt::Key_F, Qt::ControlModifier);
    auto* findField = shown.dialog.findChild<QLineEdit*>(QStringLiteral("findField"));
    QVERIFY(findField->isVisible());
    QCOMPARE(QApplication::focusWidget(), findField);
    QTest::keyClicks(findField, needle);
    QTest::keyClick(findField, Qt::Key_Return);
    QVERIFY(shown.dialog.isVisible());
    QCOMPARE(shown.Pane()->textCursor().selectedText().toUpper(), needle);
    const int firstMatch = shown.Pane()->textCursor().selectionStart();
    // A position in the document is the same as an index in the pane's text, since each line break
    // counts as one character in both. The search for the next match starts one character further
    // on, as it would otherwise find the same one again.
    QCOMPARE(firstMatch, int(pane.indexOf(needle, 0, Qt::CaseInsensitive)));
    QTest::keyClick(findField, Qt::Key_F3);
    QCOMPARE(shown.Pane()->textCursor().selectionStart(),
             int(pane.indexOf(needle, firstMatch + 1, Qt::CaseInsensitive)));
    QTest::keyClick(findField, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(shown.Pane()->textCursor().selectionStart(), firstMatch);
    // Escape in the find field closes just the bar. The dialog has to stay open, although the same
    // key closes a plain QDialog.
    QTest::keyClick(findField, Qt::Key_Escape);
    QVERIFY(!findField->isVisible());
    QVERIFY(shown.dialog.isVisible());

    // Keyboard selection: Ctrl+Home, then Shift+End selects the first line.
    shown.Pane()->setFocus();
    QTest::keyClick(shown.Pane(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(shown.Pane(), Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(shown.Pane()->textCursor().selectedText(), QStringLiteral("Running Data Through Parser"));

    const QString saved = directory.filePath(QStringLiteral("saved report.txt"));
    QString suggested;
    ModalAnswers answers({[&](QWidget* window) {
        auto* chooser = qobject_cast<QFileDialog*>(window);
        suggested = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(saved);
        static_cast<QDialog*>(chooser)->accept();
    }});
    QTest::keyClick(shown.Pane(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(answers.Done());
    // The suggestion is the statement's name without its ending, "s", followed by " report.txt".
    QCOMPARE(suggested, QStringLiteral("s report.txt"));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains("\r\n"));
    // The pane has plain line breaks and the saved file CR LF, so the pane's text is turned back
    // before it is compared with the bytes.
    QCOMPARE(QString::fromUtf8(bytes), QString(pane).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    QCOMPARE(shown.StatusLine(), QStringLiteral("Saved the report to ") + saved);
}

// A report of 400,000 lines reaches the pane while the run is held at the
// next stage: the pane takes it in pieces, the interface's timers firing
// between them, and holds every line; Select All + Copy gives them all.
void DialogTest::aLargeReportFillsThePaneInPieces() {
    constexpr int kLines = 400'000;
    QTemporaryDir directory;
    ShownDialog shown(CopyInto(directory, kCleanStatement, QStringLiteral("a.ofx")));
    // The report of a passing file gains a long text after its parser stage.
    class LongText : public ForwardingObserver {
    public:
        using ForwardingObserver::ForwardingObserver;
        void Progress(const ofxanalyzer::RunProgress& progress) override {
            // The text is sent before the progress is passed on. The gate acts on that progress,
            // so when the run is held the dialog already has all 400,000 lines to work through.
            if (progress.stage == RunStage::Records) {
                std::string text;
                for (int line = 0; line < kLines; ++line) {
                    text += "\tline " + std::to_string(line) + " of the parser stage's text\r\n";
                }
                m_to.ReportAppended(text);
            }
            m_to.Progress(progress);
        }
    };
    shown.dialog.SetFileRun(
        [](const std::string& path, ofxanalyzer::RunObserver& observer, const ofxanalyzer::RunOptions& options) {
            // The changed observer stands between the run and the dialog for the length of this
            // one call, and the file itself is analysed as usual.
            LongText longText(observer);
            return ofxanalyzer::RunFile(path, longText, options);
        });
    RunGate gate([](const RunProgress& progress) { return progress.stage == RunStage::Records; });
    shown.dialog.SetRunGate(gate.Hook());
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    int ticks = 0;
    int ticksWhilePartlyFilled = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        // More than 10 blocks means that the long text has begun to arrive, as the report before
        // it has just a few lines; fewer than kLines means that it is not complete. A tick between
        // the two shows that the event loop ran in the middle of the filling.
        const int blocks = shown.Pane()->blockCount();
        if (blocks > 10 && blocks < kLines) {
            ++ticksWhilePartlyFilled;
        }
    });
    // An interval of 0 fires whenever the event loop has nothing else waiting, so even short
    // pauses between two pieces are counted.
    ticker.start(0);
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(gate.WaitUntilHeld());
    QTRY_VERIFY_WITH_TIMEOUT(shown.Pane()->blockCount() > kLines, 60000);
    ticker.stop();
    // Text put in at one go would give no tick with the pane partly filled, and the message then
    // tells how many there were.
    QVERIFY2(ticksWhilePartlyFilled >= 2,
             qPrintable(QStringLiteral("%1 ticks while the pane filled").arg(ticksWhilePartlyFilled)));
    QVERIFY(gate.Held());
    QVERIFY(shown.Button("cancelButton")->isEnabled());

    shown.Pane()->selectAll();
    shown.Pane()->copy();
    const QString copied = QApplication::clipboard()->text();
    // Counts the line ends as well, so each copied line must end in a plain line break, and none
    // may be missing or doubled. The numbers begin at 0, which makes 399999 the last.
    QCOMPARE(copied.count(QStringLiteral(" of the parser stage's text\n")), kLines);
    QVERIFY(copied.contains(QStringLiteral("\tline 399999 of the parser stage's text\n")));

    gate.Release();
    QVERIFY(answers.Done());
    QCOMPARE(seen.text, QStringLiteral("Completed Analyzing File."));
    QVERIFY(shown.Pane()->toPlainText().endsWith(QStringLiteral("\nDone Analyzing File\n")));
}

void DialogTest::copyTakesTheSelectedText_data() {
    QTest::addColumn<QString>("pane");
    QTest::addColumn<int>("from");  // -1: Select All
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("copied");
    // The non-breaking space between a and b has to come out as itself and not as an ordinary
    // space, and so does the tab. The escape takes exactly four digits, so the b after it is a
    // letter of the text.
    const QString report = QStringLiteral("Running Data Through Parser\nERROR: a\u00a0b\tc\n\nDone");
    QTest::newRow("the whole report") << report << -1 << 0 << report;
    QTest::newRow("the whole report, ending in a line break")
        << report + QStringLiteral("\n") << -1 << 0 << report + QStringLiteral("\n");
    QTest::newRow("one line") << QStringLiteral("a\nb") << -1 << 0 << QStringLiteral("a\nb");
    QTest::newRow("an empty pane") << QString{} << -1 << 0 << QString{};
    // Position 20 is the space before "Parser" and 36 lies just behind the a, so the 16 characters
    // are " Parser", a line break and "ERROR: a": a selection over two lines that begins and ends
    // inside them.
    QTest::newRow("a part across lines") << report << 20 << 36 << report.mid(20, 16);
    QTest::newRow("all but the first character") << report << 1 << int(report.size()) << report.mid(1);
}

// Copy gives the selection's text as the pane shows it: plain line breaks,
// the other characters as they are, the whole report or a part of it.
void DialogTest::copyTakesTheSelectedText() {
    QFETCH(QString, pane);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, copied);
    // The pane alone, without the dialog, since copying needs nothing else.
    ReportPane reportPane;
    reportPane.setPlainText(pane);
    if (from < 0) {
        reportPane.selectAll();
    } else {
        QTextCursor selection(reportPane.document());
        // The first call moves both ends of the selection to the start; the second moves one end
        // and leaves the anchor where it is, which selects the text between them.
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        reportPane.setTextCursor(selection);
    }
    // A known text in the clipboard shows whether copy() wrote to it at all. With an empty pane it
    // must still be there afterwards.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    reportPane.copy();
    if (pane.isEmpty()) {
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));  // nothing selected, nothing copied
    } else {
        QCOMPARE(QApplication::clipboard()->text(), copied);
    }
}

// The findings list beside the report, from the run's findings with their
// places: activating one opens the statement at its line, marked; Open in
// Editor starts $VISUAL with +LINE and the file, as an argument vector.
void DialogTest::findingsOpenInTheViewerAndTheEditor() {
    QTemporaryDir directory;
    const QString statement = CopyInto(directory, QStringLiteral(OFX_TEST_DIR "/checks/fixtures/signs_payments.ofx"),
                                       QStringLiteral("my statement.ofx"));
    ShownDialog shown(statement);
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(answers.Done());
    auto* list = shown.dialog.findChild<QTreeView*>(QStringLiteral("findingsList"));
    QVERIFY(list->isVisible());
    // The same four findings that the status line counts for this statement, one row each.
    QCOMPARE(list->model()->rowCount(), 4);
    for (int row = 1; row < list->model()->rowCount(); ++row) {  // in the order of their lines
        QVERIFY(Cell(list, row - 1, 0).toInt() <= Cell(list, row, 0).toInt());
    }
    // Line, check and severity are as wide as their widest cells and headings.
    for (int column = 0; column < 3; ++column) {
        // Each of the first three columns must hold its heading and its widest cell uncut. The
        // message in the column after them can be of any length and is not checked.
        QVERIFY(list->columnWidth(column) >= list->header()->sectionSizeHint(column));
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            QVERIFY(list->columnWidth(column) >= list->sizeHintForIndex(list->model()->index(row, column)).width());
        }
    }
    const int line = Cell(list, 0, 0).toInt();
    QVERIFY(line > 0);
    QVERIFY(!Cell(list, 0, 1).isEmpty());
    QVERIFY(!Cell(list, 0, 3).isEmpty());
    // Sorted by message and back by line: the same rows.
    list->sortByColumn(3, Qt::DescendingOrder);
    QCOMPARE(list->model()->rowCount(), 4);
    // The largest message comes first after sorting downwards. Sorting by line again must bring
    // back the same first row, so the order of lines does not get lost.
    QVERIFY(Cell(list, 0, 3) >= Cell(list, 3, 3));
    list->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(Cell(list, 0, 0).toInt(), line);

    emit list->activated(list->model()->index(0, 0));
    auto* viewer = shown.dialog.findChild<StatementViewer*>(QStringLiteral("statementViewer"));
    QVERIFY(viewer != nullptr && viewer->isVisible());
    QCOMPARE(viewer->MarkedLine(), std::size_t(line));
    // Lines are compared without their CR, because the viewer's text has none. Line numbers begin
    // at 1 and the list at 0, hence the index line - 1.
    const QStringList fileLines = ReadText(statement).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    QCOMPARE(viewer->MarkedText(), fileLines.at(line - 1));
    auto* text = viewer->findChild<QPlainTextEdit*>(QStringLiteral("statementText"));
    QVERIFY(text->isReadOnly());
    QVERIFY(QFontInfo(text->font()).fixedPitch());

    QTemporaryDir bin;
    const QString editor = bin.filePath(QStringLiteral("editor"));
    const QString argumentsFile = bin.filePath(QStringLiteral("arguments"));
    {
        QFile script(editor);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"" +
                     QFile::encodeName(argumentsFile) + "\"\nexec sleep 30\n");
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray visual = qgetenv("VISUAL");
    // The variable may hold options after the program, and the added --wait checks that these
    // become arguments of their own and not part of the program's name.
    qputenv("VISUAL", QFile::encodeName(editor) + " --wait");
    const auto restore = qScopeGuard([&visual] { qputenv("VISUAL", visual); });
    QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("openInEditorButton")), Qt::LeftButton);
    QTRY_VERIFY(QFile::exists(argumentsFile));
    // Three arguments in this order: the option from the variable, the plus sign with the line,
    // and the file's full path. The statement's name has a space in it, and the count of 3 shows
    // that it was not split there.
    QCOMPARE(ReadText(argumentsFile),
             QStringLiteral("3\n--wait\n+%1\n%2\n").arg(line).arg(QFileInfo(statement).absoluteFilePath()));
    viewer->close();
}

// The check box adds the standard's stage to the run, and a later window
// starts with it as it was left.
void DialogTest::checkAgainstTheStandardIsRemembered() {
    QTemporaryDir directory;
    const QString statement = CopyInto(directory, kCleanStatement, QStringLiteral("a.ofx"));
    // Each round makes a new window and starts from what the round before left. The first expects
    // the box unchecked, so the settings folder has to be new for the program's run and no earlier
    // test may leave the box checked.
    for (const bool checked : {true, false}) {
        ShownDialog shown(statement);
        auto* box = shown.dialog.findChild<QCheckBox*>(QStringLiteral("validateBox"));
        QCOMPARE(box->text(), QStringLiteral("Also check against the OFX &standard"));
        QCOMPARE(box->isChecked(), !checked);  // as the run before left it (unchecked at first)
        box->setChecked(checked);
        BoxSeen seen;
        ModalAnswers answers({AcceptBox(shown, seen)});
        QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
        QVERIFY(answers.Done());
        QCOMPARE(seen.text, QStringLiteral("Completed Analyzing File."));
        QCOMPARE(shown.Pane()->toPlainText().contains(QStringLiteral("\nVerifying OFX Standard\n")), checked);
        if (checked) {
            // The second window opens while the first still exists, so the state must have been
            // stored by then and not just when a window is closed.
            ShownDialog later(QString{});
            QVERIFY(later.dialog.findChild<QCheckBox*>(QStringLiteral("validateBox"))->isChecked());
        }
    }
}

// Held where the parser stage has told how far it has come (every 4 MiB of
// its output), the bar shows it
// by hundredths rather than as a busy bar.
void DialogTest::barFollowsTheParsersBytes() {
    QTemporaryDir directory;
    // At 20 MB the parser's output passes the first 4 MiB mark well before its end, so there is a
    // progress report with a total for the gate to catch.
    ShownDialog shown(GenerateStatement(directory, QStringLiteral("big.ofx"), 20'000'000));
    RunGate gate([](const RunProgress& progress) { return progress.stage == RunStage::Parser && progress.total > 0; });
    shown.dialog.SetRunGate(gate.Hook());
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(gate.WaitUntilHeld());
    const auto* bar = shown.dialog.findChild<QProgressBar*>(QStringLiteral("runProgress"));
    // The retry gives the interface thread time to take the progress over from the run. A maximum
    // of 100 also shows that the bar has left its busy state, in which the maximum is 0.
    QTRY_COMPARE(bar->maximum(), 100);
    QVERIFY(bar->value() < 100);
    gate.Release();
    QVERIFY(answers.Done());
    QCOMPARE(seen.text, QStringLiteral("Completed Analyzing File."));
}

int main(int argc, char** argv) {
    // Set before any dialog is made. The tests look for Qt's own file dialog and the fields in it,
    // which a native picker of the desktop would not have.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The recent files and the last folder go to a settings folder of the run's own.
    QTemporaryDir settings;
    // QSettings looks for its files under this folder on Linux, so it is set before the
    // application and its first window exist. The user's own settings stay untouched and each run
    // of the program starts without stored values. The folder is declared before the application
    // and is therefore removed after it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);
    DialogTest test;
    // The result of qExec is 0 when no test failed, and becomes the exit status by which the
    // build's test runner judges this program.
    return QTest::qExec(&test, argc, argv);
}

#include "DialogTest.moc"
