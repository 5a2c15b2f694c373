#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <QTreeView>

#include "ofx-analyzer/Result.h"

class FindingsModel;

// The list beside the report: after a single-file run, one row per finding
// (line, check, severity, message), in the order of their lines, from the
// same findings as the command line's --format=json; after a directory run,
// one row per .OUT report the run wrote. Each row knows the file and line it
// points at. The rows live in a model of their own and are drawn only as
// they come into view, so a run of a hundred thousand findings fills the
// list at once.
class FindingsList : public QTreeView {
    Q_OBJECT

public:
    explicit FindingsList(QWidget* parent = nullptr);
    ~FindingsList() override;

    void ShowFindings(const ofxanalyzer::Result& findings);
    void ShowReports(const std::vector<std::string>& reportPaths);
    // No rows.
    void Clear();
    int RowCount() const;

    // What a row points at: the file's path as bytes, the line the finding
    // is about (from 1; 0 for none) and the first line of its aggregate.
    struct Place {
        std::string path;
        std::size_t line = 0;
        std::size_t aggregateLine = 0;
    };
    Place PlaceAt(const QModelIndex& index) const;

private:
    FindingsModel* m_model;
};
