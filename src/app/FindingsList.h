#pragma once

#include <string>
#include <vector>

#include <QTreeWidget>

#include "report/LocatedFinding.h"

// The list beside the report: after a single-file run, one row per finding
// (line, check, severity, message), in the order of their lines, from the
// same findings as the command line's --format=json; after a directory run,
// one row per .OUT report the run wrote. Each row knows the file and line
// it points at.
class FindingsList : public QTreeWidget {
    Q_OBJECT

public:
    explicit FindingsList(QWidget* parent = nullptr);

    void ShowFindings(const FileFindings& findings);
    void ShowReports(const std::vector<std::string>& reportPaths);

    // What a row points at: the file's path as bytes, the line the finding
    // is about (from 1; 0 for none) and the first line of its aggregate.
    struct Place {
        std::string path;
        std::size_t line = 0;
        std::size_t aggregateLine = 0;
    };
    static Place PlaceOf(const QTreeWidgetItem* item);
};
