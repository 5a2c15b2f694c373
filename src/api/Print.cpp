/*
 * Passes the public printing calls on to the JSON, GNU and SARIF reports, with SarifLog gathering
 * results until Finish gives the log.
 */
#include "ofx-analyzer/Print.h"

#include "report/GnuReport.h"
#include "report/JsonReport.h"
#include "report/OutputText.h"
#include "report/SarifReport.h"

namespace ofxanalyzer {

std::string JsonLine(const Result& result) { return JsonReport(result); }

std::string GnuLines(const Result& result, const GnuStyle& style) { return GnuReport(result, style.color); }

struct SarifLog::Impl {
    SarifReport log;
};

SarifLog::SarifLog() : m_impl(std::make_unique<Impl>()) {}
SarifLog::~SarifLog() = default;
void SarifLog::Add(const Result& result) { m_impl->log.Add(result); }
std::string SarifLog::Finish() const { return m_impl->log.Finish(); }

// The leading :: matters: without it the function would call itself.
std::string PrintableName(std::string_view name) { return ::PrintableName(name); }

}  // namespace ofxanalyzer
