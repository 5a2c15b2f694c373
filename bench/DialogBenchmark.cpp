// The dialog's timings, each through the real window as a user drives it, on
// Qt's offscreen platform (scripts/dialog-benchmark.sh runs them):
//   - a directory run over many small statements beside the command line's
//     --dir over the same folder, pair by pair (target: at most 1.2 times);
//   - Cancel during the parser stage of a 2 GB statement, until the run has
//     ended (target: 0.5 s);
//   - the longest wait of the interface during and after a run whose
//     findings list has about 24,000 rows (target: 100 ms);
//   - the same for a report of 400,000 lines, with Select All + Copy and a
//     resize of the full pane (targets: 100 ms, 300 ms).
// The sizes come from the environment: OFX_BENCH_FILES, OFX_BENCH_CANCEL_MB,
// OFX_BENCH_FINDINGS_MB, OFX_BENCH_REPORT_LINES.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "StatementGenerator.h"
#include "app/CAnalyzerDlg.h"

namespace {

std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString GenerateStatement(const QTemporaryDir& directory, const QString& name, std::uint64_t bytes,
                          double faultShare = 0.0) {
    StatementOptions options;
    options.targetBytes = bytes;
    options.faultShare = faultShare;
    const QString path = directory.filePath(name);
    return WriteStatementFile(options, QFile::encodeName(path).toStdString()) ? path : QString();
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The dialog shown, its end boxes answered with OK from a timer (which also
// fires inside the box's own event loop), noting when the first box came.
struct Window {
    explicit Window(const QString& field) : dialog(Bytes(field)) {
        dialog.show();
        // Shown and painted before the user's click, as on a desktop.
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 200) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->isVisible()) {
                if (boxAt < 0) {
                    boxAt = clock.nsecsElapsed();
                }
                boxText = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answerer.start(2);
    }

    QPushButton* Button(const char* name) { return dialog.findChild<QPushButton*>(QLatin1String(name)); }

    // Clicks a button and processes events until the run it starts has
    // ended and its box is closed; the time to the box, or to the end when
    // no box came, in seconds.
    double RunFrom(const char* button) {
        boxAt = -1;
        boxText.clear();
        clock.start();
        Button(button)->click();
        WaitForTheEnd();
        return double(boxAt >= 0 ? boxAt : clock.nsecsElapsed()) / 1e9;
    }

    // Waits for events rather than polling, so that the benchmark's own loop
    // takes no processor from the run (the answerer's timer wakes it).
    void WaitForTheEnd() {
        while (dialog.RunInProgress() || !Button("analyzeButton")->isEnabled()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    CAnalyzerDlg dialog;
    QTimer answerer;
    QElapsedTimer clock;
    qint64 boxAt = -1;
    QString boxText;
};

// The longest gap between two ticks of a 10 ms timer on the interface
// thread while it lives.
class WaitMeter {
public:
    WaitMeter() {
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_ticker.start(10);
    }
    qint64 LongestMs() const { return m_longest; }

private:
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

int FromEnvironment(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Each pair: the command line's --dir over the folder, then the dialog's
// Analyze Dir over it. The iteration's time is the dialog's; the counters
// give both medians and the median of the pairs' ratios. With a share of
// faults every file gets a .OUT report, which the dialog marks in its pane
// and lists.
void DirectoryRunBesideTheCommandLine(benchmark::State& state, int files) {
    QTemporaryDir directory;
    const double faultShare = double(state.range(1)) / 100;
    const QString first = GenerateStatement(directory, QStringLiteral("s0000.ofx"), 5'000, faultShare);
    std::error_code error;
    for (int i = 1; i < files && !error; ++i) {
        std::filesystem::create_hard_link(
            Bytes(first), Bytes(directory.filePath(QStringLiteral("s%1.ofx").arg(i, 4, 10, QLatin1Char('0')))), error);
    }
    if (first.isEmpty() || error) {
        state.SkipWithError("the folder of statements could not be made");
        return;
    }
    Window window(directory.path());
    std::vector<double> dialogTimes;
    std::vector<double> commandLineTimes;
    std::vector<double> ratios;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QProcess commandLine;
        commandLine.setStandardOutputFile(QProcess::nullDevice());
        commandLine.start(QStringLiteral(OFX_ANALYZER), {QStringLiteral("--dir"), directory.path()});
        commandLine.waitForFinished(-1);
        const double commandLineTime = double(clock.nsecsElapsed()) / 1e9;
        const double dialogTime = window.RunFrom("analyzeDirButton");
        if (window.boxText != QStringLiteral("Completed Analyzing Directory.")) {
            state.SkipWithError("the directory run did not complete");
            return;
        }
        state.SetIterationTime(dialogTime);
        dialogTimes.push_back(dialogTime);
        commandLineTimes.push_back(commandLineTime);
        ratios.push_back(dialogTime / commandLineTime);
    }
    state.counters["dialog_s"] = Median(dialogTimes);
    state.counters["command_line_s"] = Median(commandLineTimes);
    state.counters["ratio_of_medians"] = Median(dialogTimes) / Median(commandLineTimes);
    state.counters["median_ratio"] = Median(ratios);
}

// Analyze, then Cancel once the parser stage has written a tenth of its
// text: the time from the click on Cancel until the run has ended and the
// buttons are back. Nothing of the run may stay beside the statement.
void CancelDuringTheParserStage(benchmark::State& state, int megabytes) {
    QTemporaryDir directory;
    const QString big = GenerateStatement(directory, QStringLiteral("big.ofx"), std::uint64_t(megabytes) * 1'000'000);
    if (big.isEmpty()) {
        state.SkipWithError("the statement could not be written");
        return;
    }
    std::vector<double> cancelledAfter;
    for (auto _ : state) {
        Window window(big);
        const auto* bar = window.dialog.findChild<QProgressBar*>(QStringLiteral("runProgress"));
        QElapsedTimer clock;
        clock.start();
        window.Button("analyzeButton")->click();
        while (window.dialog.RunInProgress() && !(bar->maximum() == 100 && bar->value() >= 10)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (!window.dialog.RunInProgress()) {
            state.SkipWithError("the run ended before Cancel");
            return;
        }
        cancelledAfter.push_back(double(clock.nsecsElapsed()) / 1e9);
        clock.restart();
        window.Button("cancelButton")->click();
        window.WaitForTheEnd();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        const QString pane = window.dialog.findChild<QPlainTextEdit*>(QStringLiteral("outputPane"))->toPlainText();
        if (!pane.endsWith(QStringLiteral("Analysis Cancelled By The User\n")) ||
            QDir(directory.path()).entryList(QDir::Files | QDir::Hidden).size() != 1) {
            state.SkipWithError("the cancelled run left something behind, or did not end as cancelled");
            return;
        }
    }
    state.counters["cancelled_at_s"] = Median(cancelledAfter);
}

// A run of a statement with a share of faults: the longest wait of the
// interface from the click until the findings list is in view.
void InterfaceWaitWithManyFindings(benchmark::State& state, int megabytes) {
    QTemporaryDir directory;
    const QString big =
        GenerateStatement(directory, QStringLiteral("big.ofx"), std::uint64_t(megabytes) * 1'000'000, 0.05);
    if (big.isEmpty()) {
        state.SkipWithError("the statement could not be written");
        return;
    }
    std::vector<double> waits;
    int rows = 0;
    for (auto _ : state) {
        Window window(big);
        const WaitMeter meter;
        const double time = window.RunFrom("analyzeButton");
        // The list comes into view a turn of the event loop later.
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < 300) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        state.SetIterationTime(time);
        waits.push_back(double(meter.LongestMs()));
        rows = window.dialog.findChild<QTreeView*>(QStringLiteral("findingsList"))->model()->rowCount();
    }
    state.counters["longest_wait_ms"] = Median(waits);
    state.counters["findings_rows"] = rows;
}

// The run's events handed on to the dialog's observer, the report gaining
// that many lines once the parser stage has passed.
class LongReport : public ofxanalyzer::RunObserver {
public:
    LongReport(ofxanalyzer::RunObserver& to, int lines) : m_to(to), m_lines(lines) {}
    void RunBegun() override { m_to.RunBegun(); }
    void RunEnded() override { m_to.RunEnded(); }
    void FileNameChanged(const std::string& fileName) override { m_to.FileNameChanged(fileName); }
    void ReportRestarted() override { m_to.ReportRestarted(); }
    void ReportAppended(std::string_view text) override { m_to.ReportAppended(text); }
    void ShowMessage(const std::string& text) override { m_to.ShowMessage(text); }
    bool CancelRequested() override { return m_to.CancelRequested(); }
    const std::atomic<bool>* CancelFlag() const override { return m_to.CancelFlag(); }
    void Progress(const ofxanalyzer::RunProgress& progress) override {
        if (progress.stage == ofxanalyzer::RunStage::Records) {
            std::string text;
            for (int line = 0; line < m_lines; ++line) {
                text += "ERROR: Duplicate FITID in <STMTTRN>: line " + std::to_string(line) + "\r\n";
            }
            m_to.ReportAppended(text);
        }
        m_to.Progress(progress);
    }

private:
    ofxanalyzer::RunObserver& m_to;
    int m_lines;
};

// A run whose report has that many lines (a stand-in observer gives them): the longest wait of the interface until the
// run's end, then Select All + Copy and a resize of the full pane.
void LargeReportWaits(benchmark::State& state, int lines) {
    QTemporaryDir directory;
    const QString statement = GenerateStatement(directory, QStringLiteral("a.ofx"), 2'000);
    std::vector<double> waits;
    std::vector<double> copies;
    std::vector<double> resizes;
    for (auto _ : state) {
        Window window(statement);
        window.dialog.SetFileRun([lines](const std::string& path, ofxanalyzer::RunObserver& observer,
                                         const ofxanalyzer::RunOptions& options) {
            LongReport longReport(observer, lines);
            return ofxanalyzer::RunFile(path, longReport, options);
        });
        double time = 0;
        {
            const WaitMeter meter;
            time = window.RunFrom("analyzeButton");
            waits.push_back(double(meter.LongestMs()));
        }
        auto* pane = window.dialog.findChild<QPlainTextEdit*>(QStringLiteral("outputPane"));
        QElapsedTimer clock;
        clock.start();
        pane->selectAll();
        pane->copy();
        copies.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        window.dialog.resize(window.dialog.size() + QSize(300, 200));
        QCoreApplication::processEvents();
        pane->repaint();
        resizes.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.SetIterationTime(time);
    }
    state.counters["longest_wait_ms"] = Median(waits);
    state.counters["select_all_copy_ms"] = Median(copies);
    state.counters["resize_ms"] = Median(resizes);
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The recent files and the last folder go to a settings folder of the run's own.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);

    const int files = FromEnvironment("OFX_BENCH_FILES", 5001);
    const int cancelMegabytes = FromEnvironment("OFX_BENCH_CANCEL_MB", 2000);
    const int findingsMegabytes = FromEnvironment("OFX_BENCH_FINDINGS_MB", 400);
    const int reportLines = FromEnvironment("OFX_BENCH_REPORT_LINES", 400'000);
    // The files, and the percentage of faulty transactions in each.
    benchmark::RegisterBenchmark("DirectoryRunBesideTheCommandLine", DirectoryRunBesideTheCommandLine, files)
        ->ArgNames({"files", "faults_percent"})
        ->Args({files, 0})
        ->Args({files, 20})
        ->Iterations(10)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CancelDuringTheParserStage", CancelDuringTheParserStage, cancelMegabytes)
        ->Arg(cancelMegabytes)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("InterfaceWaitWithManyFindings", InterfaceWaitWithManyFindings, findingsMegabytes)
        ->Arg(findingsMegabytes)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LargeReportWaits", LargeReportWaits, reportLines)
        ->Arg(reportLines)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
