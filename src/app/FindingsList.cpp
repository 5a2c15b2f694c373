/*
 * Turns a run's results into rows for a sortable tree view. ShowFindings and ShowReports each
 * build the rows anew and give them to the model in one reset, together with a path and the last
 * column's heading. That path tells the two kinds of list apart: it is the analyzed file's for
 * findings and empty for reports, and PlaceAt decides by it what a row points at. Sorting reorders
 * the stored rows themselves, so a view index always addresses the row at the same position in the
 * model.
 */
#include "app/FindingsList.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include <QAbstractTableModel>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>

namespace {

// The order is that of the columns on screen; kColumns comes last and so equals their number.
enum Column { kLine, kCheck, kSeverity, kMessage, kColumns };

// line is shown and sorted by; aggregateLine is only passed on through PlaceAt. A 0 means no line.
struct Row {
    std::size_t line = 0;
    std::size_t aggregateLine = 0;
    std::string check;
    std::string severity;
    std::string message;
};

QString Text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

}  // namespace

// The rows of the list, their texts kept as the run gave them and made into
// the interface's strings only when shown.
class FindingsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // All three members change between the begin and end calls, so that the view never reads new
    // rows with an old path or heading.
    void Reset(std::string path, std::vector<Row> rows, QString lastHeading) {
        beginResetModel();
        m_path = std::move(path);
        m_rows = std::move(rows);
        m_lastHeading = std::move(lastHeading);
        endResetModel();
    }

    // Does not check the range: data and PlaceAt compare the row with rowCount first.
    const Row& RowAt(int row) const { return m_rows[std::size_t(row)]; }

    // The row whose text in column is the widest as measured, each distinct
    // text once (a few checks and severities among thousands of rows); -1
    // without rows.
    int WidestRow(int column, const QFontMetrics& metrics) const {
        int widest = -1;
        // Starts below zero so that a row of width 0 still wins over having no row.
        int widestWidth = -1;
        // The keys view the rows' own strings, which is sound because m_rows does not change while
        // the map lives.
        std::map<std::string_view, int> widths;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const Row& row = m_rows[i];
            int width = 0;
            if (column == kLine) {
                // Counts digits, not pixels, which is enough to compare lines with each other: of
                // 7, 120 and 45 the row with 120 wins. A missing line is shown blank and counts 0.
                width = row.line == 0 ? 0 : int(std::to_string(row.line).size());
            } else {
                const std::string& text = column == kCheck ? row.check : row.severity;
                const auto [at, added] = widths.try_emplace(text, 0);
                if (added) {
                    at->second = metrics.horizontalAdvance(Text(text));
                }
                width = at->second;
            }
            if (width > widestWidth) {
                widest = int(i);
                widestWidth = width;
            }
        }
        return widest;
    }
    const std::string& Path() const { return m_path; }

    // A valid parent is a row, and rows have no children: that keeps the tree flat.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const Row& row = RowAt(index.row());
        if (role == Qt::TextAlignmentRole && index.column() == kLine) {
            return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        // The message is also its own tooltip, so one too long for its column can still be read
        // whole.
        if (role != Qt::DisplayRole && !(role == Qt::ToolTipRole && index.column() == kMessage)) {
            return {};
        }
        switch (index.column()) {
        case kLine: return row.line == 0 ? QVariant() : QVariant(qulonglong(row.line));
        case kCheck: return Text(row.check);
        case kSeverity: return Text(row.severity);
        default: return Text(row.message);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        switch (section) {
        case kLine: return QStringLiteral("Line");
        case kCheck: return QStringLiteral("Check");
        case kSeverity: return QStringLiteral("Severity");
        default: return m_lastHeading;
        }
    }

    // Stable, so that rows of one line keep the run's order.
    void sort(int column, Qt::SortOrder order) override {
        // A number for the line column, otherwise a pointer to the row's text, so that comparing
        // copies no strings.
        const auto key = [column](const Row& row) -> std::pair<std::size_t, const std::string*> {
            switch (column) {
            case kLine: return {row.line, nullptr};
            case kCheck: return {0, &row.check};
            case kSeverity: return {0, &row.severity};
            default: return {0, &row.message};
            }
        };
        const auto less = [&key](const Row& a, const Row& b) {
            const auto ka = key(a);
            const auto kb = key(b);
            return ka.second == nullptr ? ka.first < kb.first : *ka.second < *kb.second;
        };
        emit layoutAboutToBeChanged();
        if (order == Qt::AscendingOrder) {
            std::stable_sort(m_rows.begin(), m_rows.end(), less);
        } else {
            // Swaps the arguments rather than negating less: equal rows must compare false both
            // ways, or the order would be invalid for stable_sort.
            std::stable_sort(m_rows.begin(), m_rows.end(), [&less](const Row& a, const Row& b) { return less(b, a); });
        }
        emit layoutChanged();
    }

private:
    std::string m_path;
    std::vector<Row> m_rows;
    QString m_lastHeading = QStringLiteral("Message");
};

FindingsList::FindingsList(QWidget* parent) : QTreeView(parent), m_model(new FindingsModel(this)) {
    setObjectName(QStringLiteral("findingsList"));
    setModel(m_model);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(true);
    setAcceptDrops(false);
    // By line unless the user sorts by another column.
    setSortingEnabled(true);
    // Sets the header's sort indicator too, which ShowFindings reads to sort each new set of rows.
    sortByColumn(kLine, Qt::AscendingOrder);
}

FindingsList::~FindingsList() = default;

void FindingsList::ShowFindings(const ofxanalyzer::Result& findings) {
    std::vector<Row> rows;
    rows.reserve(findings.parserErrors.size() + findings.findings.size());
    for (const ofxanalyzer::ParserError& error : findings.parserErrors) {
        // A parser error has one place, used for both lines. These rows go in first, so the stable
        // sort by line puts them ahead of findings on the same line.
        rows.push_back(
            {error.place.line, error.place.line, "parser", error.severity == "F" ? "fatal" : "error", error.message});
    }
    for (const ofxanalyzer::Finding& finding : findings.findings) {
        // The element's line is preferred and the aggregate's is the fallback. Element 42 in an
        // aggregate at 40 gives 42 and 40; without an element line both are 40; without an
        // aggregate line both are 42.
        const std::size_t line = finding.elementPlace.line != 0 ? finding.elementPlace.line : finding.place.line;
        rows.push_back({line, finding.place.line == 0 ? line : finding.place.line, finding.check, finding.severity,
                        finding.message});
    }
    m_model->Reset(findings.path, std::move(rows), QStringLiteral("Message"));
    // The reset leaves the rows in the run's order, so the column and direction the user chose
    // last are applied again.
    m_model->sort(header()->sortIndicatorSection(), header()->sortIndicatorOrder());
    // As resizeColumnToContents would, but from the widest row alone rather
    // than a thousand rows each: 24,000 rows fit their columns in a
    // millisecond instead of a dozen.
    for (const int column : {kLine, kCheck, kSeverity}) {
        const int row = m_model->WidestRow(column, fontMetrics());
        const int contents = row < 0 ? 0 : sizeHintForIndex(m_model->index(row, column)).width();
        // The heading's own width is the least a column gets, also when there are no rows.
        header()->resizeSection(column, std::max(contents, header()->sectionSizeHint(column)));
    }
}

void FindingsList::Clear() { m_model->Reset({}, {}, QStringLiteral("Message")); }

// Each row is a report of its own: its path is kept as its message.
void FindingsList::ShowReports(const std::vector<std::string>& reportPaths) {
    std::vector<Row> rows;
    rows.reserve(reportPaths.size());
    for (const std::string& path : reportPaths) {
        rows.push_back({0, 0, {}, {}, path});
    }
    // The empty path marks the rows as reports for PlaceAt. No sort follows, so they appear in the
    // order given.
    m_model->Reset({}, std::move(rows), QStringLiteral("Report written"));
}

int FindingsList::RowCount() const { return m_model->rowCount(); }

FindingsList::Place FindingsList::PlaceAt(const QModelIndex& index) const {
    // An index that points at no row gives an empty path and zero lines.
    if (!index.isValid() || index.row() >= m_model->rowCount()) {
        return {};
    }
    const Row& row = m_model->RowAt(index.row());
    if (m_model->Path().empty()) {
        return {row.message, 0, 0};
    }
    return {m_model->Path(), row.line, row.aggregateLine};
}
