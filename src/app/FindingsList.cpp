#include "app/FindingsList.h"

#include <QFile>
#include <QHeaderView>

namespace {

enum Column { kLine, kCheck, kSeverity, kMessage };
enum Role { kPathRole = Qt::UserRole, kLineRole, kAggregateLineRole };

QString Text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

QTreeWidgetItem* Row(const std::string& path, std::size_t line, std::size_t aggregateLine, const QString& check,
                     const QString& severity, const QString& message) {
    auto* item = new QTreeWidgetItem;
    if (line != 0) {
        item->setData(kLine, Qt::DisplayRole, qulonglong(line));  // sorts as a number
    }
    item->setData(kLine, Qt::TextAlignmentRole, int(Qt::AlignRight | Qt::AlignVCenter));
    item->setText(kCheck, check);
    item->setText(kSeverity, severity);
    item->setText(kMessage, message);
    item->setToolTip(kMessage, message);
    item->setData(0, kPathRole, QByteArray::fromStdString(path));
    item->setData(0, kLineRole, qulonglong(line));
    item->setData(0, kAggregateLineRole, qulonglong(aggregateLine == 0 ? line : aggregateLine));
    return item;
}

}  // namespace

FindingsList::FindingsList(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("findingsList"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setHeaderLabels({QStringLiteral("Line"), QStringLiteral("Check"), QStringLiteral("Severity"),
                     QStringLiteral("Message")});
    header()->setStretchLastSection(true);
    setAcceptDrops(false);
    // By line unless the user sorts by another column.
    setSortingEnabled(true);
    sortByColumn(kLine, Qt::AscendingOrder);
}

void FindingsList::ShowFindings(const FileFindings& findings) {
    clear();
    setHeaderLabels({QStringLiteral("Line"), QStringLiteral("Check"), QStringLiteral("Severity"),
                     QStringLiteral("Message")});
    QList<QTreeWidgetItem*> rows;
    for (const ParserFinding& error : findings.parserErrors) {
        rows.append(Row(findings.path, error.place.line, 0, QStringLiteral("parser"),
                        error.severity == "F" ? QStringLiteral("fatal") : QStringLiteral("error"), Text(error.message)));
    }
    for (const LocatedFinding& finding : findings.findings) {
        const std::size_t line = finding.elementPlace.line != 0 ? finding.elementPlace.line : finding.place.line;
        rows.append(Row(findings.path, line, finding.place.line, Text(finding.check), Text(finding.severity),
                        Text(finding.message)));
    }
    addTopLevelItems(rows);
    for (int column : {kLine, kCheck, kSeverity}) {
        resizeColumnToContents(column);
    }
}

void FindingsList::ShowReports(const std::vector<std::string>& reportPaths) {
    clear();
    setHeaderLabels({QStringLiteral("Line"), QStringLiteral("Check"), QStringLiteral("Severity"),
                     QStringLiteral("Report written")});
    QList<QTreeWidgetItem*> rows;
    for (const std::string& path : reportPaths) {
        rows.append(Row(path, 0, 0, QString(), QString(),
                        QFile::decodeName(QByteArray::fromStdString(path))));
    }
    addTopLevelItems(rows);
}

FindingsList::Place FindingsList::PlaceOf(const QTreeWidgetItem* item) {
    return {item->data(0, kPathRole).toByteArray().toStdString(),
            std::size_t(item->data(0, kLineRole).toULongLong()),
            std::size_t(item->data(0, kAggregateLineRole).toULongLong())};
}
