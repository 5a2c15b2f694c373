#pragma once

#include <set>
#include <string>
#include <vector>

#include "ofx-analyzer/Result.h"

// The findings of a run as one SARIF 2.1.0 log: one run, a result for each
// parser error, failure and finding, with its check id as the rule, its
// level, its place and its related places. Files are added in the order of
// the run; the log is written at its end.
class SarifReport {
public:
    void Add(const ofxanalyzer::Result& file);
    // The whole log, one JSON document and "\n".
    std::string Finish() const;

private:
    std::vector<std::string> m_results;  // each result as JSON
    std::set<std::string> m_rules;       // the rule ids the results name
};

// A path as a URI reference: relative paths stay relative, absolute ones
// become file: URIs; bytes other than unreserved ones and "/" are
// percent-encoded.
std::string PathAsUri(const std::string& path);
