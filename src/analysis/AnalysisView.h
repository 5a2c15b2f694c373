#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ofx-analyzer/RunObserver.h"

// The run's events and progress are the library's own types, which the
// shells implement through its interface.
using RunStage = ofxanalyzer::RunStage;
using RunProgress = ofxanalyzer::RunProgress;
using AnalysisView = ofxanalyzer::RunObserver;

// The report's last line when the user stopped the run between two stages
// or two files.
inline constexpr std::string_view kRunCancelledLine = "Analysis Cancelled By The User\r\n";

// Hands a view what a run's report gained since the last time: the run
// keeps its report whole, the view is told only the new text.
class ReportFeed {
public:
    ReportFeed(AnalysisView& view, const std::string& report) : m_view(view), m_report(report) {}

    // The report was started anew.
    void Restart() {
        m_shown = 0;
        m_view.ReportRestarted();
    }

    // Tells the view what the report gained (a report cut short since is
    // given anew).
    void Flush() {
        if (m_report.size() < m_shown) {
            Restart();
        }
        if (m_report.size() > m_shown) {
            m_view.ReportAppended(std::string_view(m_report).substr(m_shown));
            m_shown = m_report.size();
        }
    }

private:
    AnalysisView& m_view;
    const std::string& m_report;
    std::size_t m_shown = 0;
};
