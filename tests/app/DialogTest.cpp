// The main dialog driven as a user drives it, on the offscreen platform.
// Message boxes, the file picker, the window menu and the About box are
// answered by ModalAnswers.

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include "ModalAnswers.h"
#include "app/CAboutBox.h"
#include "app/CAnalyzerDlg.h"
#include "app/DialogUnits.h"

namespace {

const QString kFixtures = QStringLiteral(OFX_TEST_DIR "/analysis/fixtures");
const QString kCleanStatement = kFixtures + QStringLiteral("/no_aggregates.ofx");

// The five buttons in the order the runs disable and enable them.
const char* const kButtonNames[] = {"browseButton", "analyzeButton", "analyzeDirButton",
                                    "exitButton", "viewFileButton"};

QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromLocal8Bit(file.readAll());
}

// The pane shows the report's CR LF line ends as plain line breaks.
QString AsPaneText(QString report) { return report.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QString CopyInto(const QTemporaryDir& directory, const QString& source, const QString& name) {
    const QString copy = directory.filePath(name);
    QFile::copy(source, copy);
    return copy;
}

// Every entry of a folder, hidden ones too, by name.
QStringList EntriesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The dialog shown, as the application shows it, with the field filled.
struct ShownDialog {
    explicit ShownDialog(const QString& fileName)
        : dialog(QFile::encodeName(fileName).toStdString()) {
        dialog.show();
        dialog.activateWindow();
    }

    QLineEdit* Field() { return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameField")); }
    QPlainTextEdit* Pane() { return dialog.findChild<QPlainTextEdit*>(QStringLiteral("outputPane")); }
    QPushButton* Button(const char* name) { return dialog.findChild<QPushButton*>(QLatin1String(name)); }
    QString StatusLine() { return dialog.findChild<QLabel*>(QStringLiteral("statusLine"))->text(); }

    QList<bool> ButtonStates() {
        QList<bool> states;
        for (const char* name : kButtonNames) {
            states.append(Button(name)->isEnabled());
        }
        return states;
    }

    CAnalyzerDlg dialog;
};

const QList<bool> kAllEnabled{true, true, true, true, true};
const QList<bool> kAllDisabled{false, false, false, false, false};

// What a message box showed, and the dialog's state while it was up.
struct BoxSeen {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<bool> buttons;
    QString pane;
};

ModalAnswers::Step AcceptBox(ShownDialog& shown, BoxSeen& seen) {
    return [&shown, &seen](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box == nullptr) {
            window->close();  // not the box the test waits for: fail, do not hang
            return;
        }
        seen = {box->text(), box->windowTitle(), box->icon(), shown.ButtonStates(),
                shown.Pane()->toPlainText()};
        box->button(QMessageBox::Ok)->click();
    };
}

}  // namespace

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
};

// The template's size, in dialog units of the desktop's font, is the
// default and the least size; the pane takes the room of a larger window.
void DialogTest::controlsFollowTheTemplateInVisualTabOrder() {
    ShownDialog shown(QString{});
    QCOMPARE(shown.dialog.windowTitle(), QStringLiteral("Tallora OFX Data Analyzer"));
    QCOMPARE(shown.dialog.font(), QApplication::font());
    const QSize templateSize = DialogUnits(QApplication::font()).ToPixels(361, 175);
    QVERIFY(shown.dialog.minimumWidth() >= templateSize.width());
    QVERIFY(shown.dialog.minimumHeight() >= templateSize.height());
    QCOMPARE(shown.dialog.size(), shown.dialog.minimumSize());
    QCOMPARE(shown.dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const Qt::WindowFlags flags = shown.dialog.windowFlags();
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(shown.Button("analyzeButton")->isDefault());
    QCOMPARE(shown.dialog.focusWidget(), shown.Field());

    const QStringList tabOrder{"fileNameField",    "browseButton",   "analyzeButton", "analyzeDirButton",
                               "viewFileButton",   "exitButton",     "outputPane"};
    QStringList visited;
    QWidget* widget = shown.Field();
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible()) {
            visited.append(widget->objectName());
        }
        widget = widget->nextInFocusChain();
    } while (widget != shown.Field());
    QCOMPARE(visited, tabOrder);

    const QStringList texts{"&Browse...", "&Analyze", "Analyze &Dir", "E&xit", "&View File"};
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(shown.Button(kButtonNames[i])->text(), texts[i]);
    }
    QVERIFY(shown.Pane()->isReadOnly());

    const QSize paneBefore = shown.Pane()->size();
    const QSize buttonBefore = shown.Button("analyzeButton")->size();
    shown.dialog.resize(shown.dialog.size() + QSize(200, 150));
    QTRY_COMPARE(shown.Pane()->size(), paneBefore + QSize(200, 150));
    QCOMPARE(shown.Button("analyzeButton")->size(), buttonBefore);
}

void DialogTest::analyzeShowsTheReportWithButtonsHeldUntilTheBoxCloses_data() {
    QTest::addColumn<QString>("enterIn");
    QTest::newRow("Analyze button") << QString{};
    QTest::newRow("Enter in the filename field") << QStringLiteral("fileNameField");
    QTest::newRow("Enter in the output pane") << QStringLiteral("outputPane");
}

void DialogTest::analyzeShowsTheReportWithButtonsHeldUntilTheBoxCloses() {
    QFETCH(QString, enterIn);
    QTemporaryDir directory;
    ShownDialog shown(CopyInto(directory, kCleanStatement, QStringLiteral("no_aggregates.ofx")));
    shown.Pane()->setPlainText(QStringLiteral("report of an earlier run"));
    BoxSeen seen;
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
    QVERIFY(expected.endsWith(QStringLiteral("Done Analyzing File\n")));
    QCOMPARE(seen.text, QStringLiteral("Completed Analyzing File."));
    QCOMPARE(seen.caption, QStringLiteral("Tallora OFX Investment Analyzer"));
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttons, kAllDisabled);
    QCOMPARE(seen.pane, expected);
    QCOMPARE(shown.ButtonStates(), kAllEnabled);
    QCOMPARE(shown.Pane()->toPlainText(), expected);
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
    QCOMPARE(seen.buttons, kAllDisabled);
    QVERIFY(seen.pane.startsWith(QStringLiteral("Running Data Through Parser\nHRESULT       = -2147467259\n")));
    QVERIFY(seen.pane.contains(QStringLiteral("Error Location = line 39, column 1\n")));
    QCOMPARE(shown.Pane()->toPlainText(), seen.pane);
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
    file.write("OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<STMTRS>\n<BANKTRANLIST>\n" +
               transaction + transaction + "</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n");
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
    bool closedDuringRun = true;
    ModalAnswers answers({[&](QWidget* box) {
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
    QCOMPARE(shown.dialog.result(), int(QDialog::Rejected));

    ShownDialog again(QString{});
    QTest::keyClick(again.Field(), Qt::Key_Escape);
    QVERIFY(!again.dialog.isVisible());
}

// Only the file with findings gets a report, holding the findings under
// their check's heading, as the single-file run reports them.
void DialogTest::analyzeDirListsTheFilesAndWritesTheirReports() {
    const QString withFindings = QStringLiteral(OFX_TEST_DIR "/checks/fixtures/signs_payments");
    const QString singleFileReport = ReadText(withFindings + QStringLiteral(".expected"));
    const QString heading = QStringLiteral("Verifying Sign Correctness\r\n");
    const qsizetype findingsStart = singleFileReport.indexOf(heading) + heading.size();
    const QString findings = singleFileReport.mid(
        findingsStart,
        singleFileReport.indexOf(QStringLiteral("Verifying Total Calculations\r\n")) - findingsStart);
    QVERIFY(!findings.isEmpty());

    QTemporaryDir directory;
    CopyInto(directory, withFindings + QStringLiteral(".ofx"), QStringLiteral("b.ofx"));
    CopyInto(directory, kCleanStatement, QStringLiteral("a.ofx"));
    CopyInto(directory, kCleanStatement, QStringLiteral("notes.txt"));
    ShownDialog shown(directory.path());
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});

    QTest::mouseClick(shown.Button("analyzeDirButton"), Qt::LeftButton);

    QVERIFY(answers.Done());
    const QString folder = directory.path() + QStringLiteral("/");
    QCOMPARE(shown.Field()->text(), folder);
    const QString listing = QStringLiteral(
                                "Analyze Dir only analyzes OFX files.\nOutput for each file is in "
                                ".OUT file.\n\nFiles being processed:\n\t") +
                            folder + QStringLiteral("a.ofx\n\t") + folder + QStringLiteral("b.ofx\n");
    QCOMPARE(shown.Pane()->toPlainText(), listing);
    QCOMPARE(seen.text, QStringLiteral("Completed Analyzing Directory."));
    QCOMPARE(seen.caption, QStringLiteral("Tallora OFX Investment Analyzer"));
    QCOMPARE(seen.buttons, kAllEnabled);
    QCOMPARE(QDir(directory.path()).entryList({QStringLiteral("*.OUT")}, QDir::Files),
             QStringList{"b.OUT"});
    QCOMPARE(ReadText(directory.filePath(QStringLiteral("b.OUT"))), heading + findings);
}

void DialogTest::analyzeDirWithNothingToAnalyzeSaysWhy_data() {
    QTest::addColumn<QString>("field");     // relative to the test's folder, or empty
    QTest::addColumn<QString>("expected");  // the box's text; FOLDER stands for the test's folder
    QTest::newRow("empty field") << QString{}
                                 << QStringLiteral("Type the folder to analyze in the Filename field: an "
                                                   "empty field names no folder.");
    QTest::newRow("missing path") << QStringLiteral("missing") << QStringLiteral("Folder not found: FOLDER/missing/");
    QTest::newRow("a file") << QStringLiteral("statement.ofx") << QStringLiteral("Not a folder: FOLDER/statement.ofx");
    QTest::newRow("no .ofx file") << QStringLiteral("empty/") << QStringLiteral("No .ofx files in FOLDER/empty/");
    QTest::newRow("cannot be searched") << QStringLiteral("locked")
                                        << QStringLiteral("Folder cannot be searched: FOLDER/locked/ (Permission denied)");
}

// Nothing is analysed and nothing written; the box, the pane and the status
// line say why, and never "Completed Analyzing Directory.".
void DialogTest::analyzeDirWithNothingToAnalyzeSaysWhy() {
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QTemporaryDir directory;
    CopyInto(directory, kCleanStatement, QStringLiteral("statement.ofx"));
    QVERIFY(QDir(directory.path()).mkpath(QStringLiteral("empty")));
    QVERIFY(QDir(directory.path()).mkpath(QStringLiteral("locked")));
    CopyInto(directory, kCleanStatement, QStringLiteral("locked/inside.ofx"));
    QFile::setPermissions(directory.filePath(QStringLiteral("locked")), QFileDevice::WriteOwner);
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(directory.filePath(QStringLiteral("locked")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    if (field == QStringLiteral("locked") && QDir(directory.filePath(field)).isReadable()) {
        QSKIP("permissions do not hold for this user");
    }
    const QStringList before = EntriesIn(directory.path());
    ShownDialog shown(field.isEmpty() ? QString{} : directory.filePath(field));
    shown.Pane()->setPlainText(QStringLiteral("report of an earlier run"));
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});

    QTest::mouseClick(shown.Button("analyzeDirButton"), Qt::LeftButton);

    QVERIFY(answers.Done());
    const QString text = QString(expected).replace(QStringLiteral("FOLDER"), directory.path());
    QCOMPARE(seen.text, text);
    QCOMPARE(shown.StatusLine(), text);
    QCOMPARE(shown.Pane()->toPlainText(),
             field.isEmpty() ? QStringLiteral("report of an earlier run") : text + QStringLiteral("\n"));
    QCOMPARE(shown.ButtonStates(), kAllEnabled);
    QCOMPARE(EntriesIn(directory.path()), before);
}

// The picker starts in the folder of the path in the field; OK stores the
// chosen path, Cancel leaves the field as the user typed it.
void DialogTest::browseStartsInTheFieldsFolderAndCancelKeepsTheField() {
    QTemporaryDir directory;
    const QString chosen = CopyInto(directory, kCleanStatement, QStringLiteral("chosen.ofx"));
    const QString typed = directory.filePath(QStringLiteral("typed but not there.ofx"));
    ShownDialog shown(QStringLiteral("/stored/name.ofx"));
    QStringList filters;
    QString suffix;
    QString initialName;
    QString startFolder;
    const auto cancel = [](QWidget* window) { qobject_cast<QFileDialog*>(window)->reject(); };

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
            static_cast<QDialog*>(picker)->accept();  // public in QDialog
        },
        cancel,
    });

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
    QCOMPARE(shown.Field()->text(), chosen);
}

void DialogTest::viewFileHandsTheWholeFieldToTheOpener_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("spaces and shell characters") << QStringLiteral("/tmp/my statements/$(id); a&b.ofx");
    QTest::newRow("empty field") << QString{};
}

// A stand-in opener, first on the PATH, writes down the arguments it got.
void DialogTest::viewFileHandsTheWholeFieldToTheOpener() {
    QFETCH(QString, field);
    QTemporaryDir bin;
    const QString opener = bin.filePath(QStringLiteral("xdg-open"));
    const QString argumentsFile = bin.filePath(QStringLiteral("arguments"));
    {
        QFile script(opener);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"" +
                     QFile::encodeName(argumentsFile) + "\"\n");
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
    ShownDialog shown(field);

    QTest::mouseClick(shown.Button("viewFileButton"), Qt::LeftButton);

    if (field.isEmpty()) {
        QTest::qWait(500);
        QVERIFY(!QFile::exists(argumentsFile));
    } else {
        QTRY_VERIFY(QFile::exists(argumentsFile));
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
            for (const QAction* action : window->actions()) {
                menuItems.append(action->text());
            }
            QTest::keyClick(window, Qt::Key_A);
        },
        [&](QWidget* window) {
            auto* about = qobject_cast<CAboutBox*>(window);
            aboutTitle = about->windowTitle();
            for (const QLabel* label : about->findChildren<QLabel*>()) {
                if (label->pixmap().isNull()) {
                    aboutTexts.append(label->text());
                } else {
                    aboutHasIcon = true;
                }
            }
            QTest::mouseClick(about->findChild<QPushButton*>(), Qt::LeftButton);
        },
    });

    const QPoint background(4, shown.dialog.height() - 4);
    QContextMenuEvent event(QContextMenuEvent::Mouse, background, shown.dialog.mapToGlobal(background));
    QApplication::sendEvent(&shown.dialog, &event);

    QTRY_VERIFY(answers.Done());
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(menuItems, QStringList{"&About Tallora OFX Data Analyzer..."});
    QCOMPARE(aboutTitle, QStringLiteral("About Tallora OFX Data Analyzer"));
    QVERIFY(aboutTexts.contains(QStringLiteral("Tallora OFX Data Analyzer Version 1.3")));
    QVERIFY(aboutHasIcon);
}

void DialogTest::realStatementsRunToTheEnd_data() {
    QTest::addColumn<QString>("file");
    if (!QFileInfo::exists(QStringLiteral(OFX_CORPUS_DIR))) {
        QSKIP("the folder of real statements is absent");
    }
    QDirIterator files(QStringLiteral(OFX_CORPUS_DIR), {QStringLiteral("*.ofx")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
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
    if (seen.text != QStringLiteral("File Failed Parse.")) {
        QCOMPARE(seen.text, QStringLiteral("Completed Analyzing File."));
        QVERIFY(shown.Pane()->toPlainText().endsWith(QStringLiteral("\nDone Analyzing File\n")));
    }
    QCOMPARE(shown.ButtonStates(), kAllEnabled);
}

// Saves the picture of the dialog that the README shows.
void DialogTest::screenshotAfterARunOnTheSample() {
    QTemporaryDir directory;
    ShownDialog shown(CopyInto(directory, QStringLiteral(OFX_EXAMPLES_DIR "/sample.ofx"),
                               QStringLiteral("sample.ofx")));
    BoxSeen seen;
    ModalAnswers answers({AcceptBox(shown, seen)});
    QTest::mouseClick(shown.Button("analyzeButton"), Qt::LeftButton);
    QVERIFY(answers.Done());
    QVERIFY(shown.Pane()->toPlainText().contains(QStringLiteral("Done Analyzing File\n")));

    const QPixmap picture = shown.dialog.grab();
    QCOMPARE(picture.size(), shown.dialog.size());
    QVERIFY(picture.save(QStringLiteral(OFX_SCREENSHOT)));
}

int main(int argc, char** argv) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    DialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DialogTest.moc"
