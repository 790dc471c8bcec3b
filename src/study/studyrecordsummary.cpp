#include "studyrecordsummary.h"

#include <algorithm>
#include <map>
#include <utility>

namespace
{

// Titles come from pages: a cell that a spreadsheet would run as a formula starts with a quote
// mark instead, which keeps it text.
QString csvCell(QString text)
{
    if (!text.isEmpty() && QStringView(u"=+-@").contains(text.front()))
        text.prepend(u'\'');
    // Must come before the wrapping below, or the outer quote marks would be doubled too: a"b ends
    // up as "a""b".
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString csvLine(const QStringList& cells)
{
    QStringList quoted;
    for (const QString& cell : cells)
        quoted << csvCell(cell);
    return quoted.join(u',') + QStringLiteral("\r\n");
}

} // namespace

QList<StudyRecordSummary::Row> StudyRecordSummary::rows(const QList<StudyRecord::Entry>& entries)
{
    std::map<std::pair<QDate, QString>, Row> byDayAndLesson;
    for (const StudyRecord::Entry& entry : entries) {
        if (entry.kind != StudyRecord::Kind::Chapter && entry.kind != StudyRecord::Kind::Prompt)
            continue;
        const QDateTime time = entry.time.toLocalTime();
        const QString lesson =
            entry.titles.lesson.isEmpty() ? entry.titles.address : entry.titles.lesson;
        Row& row = byDayAndLesson[{time.date(), lesson}];
        if (row.chapters + row.prompts == 0) {
            row.day = time.date();
            row.lesson = lesson;
            row.first = time;
            row.last = time;
        }
        row.first = std::min(row.first, time);
        row.last = std::max(row.last, time);
        ++(entry.kind == StudyRecord::Kind::Chapter ? row.chapters : row.prompts);
        row.mediaSeconds += entry.media.seconds;
        if (entry.kind == StudyRecord::Kind::Chapter && entry.media.ended)
            ++row.chaptersAfterMedia;
    }
    QList<Row> rows;
    for (const auto& [key, row] : byDayAndLesson)
        rows.append(row);
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::pair(a.day, a.first) < std::pair(b.day, b.first);
    });
    return rows;
}

QStringList StudyRecordSummary::columnTitles()
{
    return {QStringLiteral("日期"),
            QStringLiteral("课程"),
            QStringLiteral("进入下一章节次数"),
            QStringLiteral("回答提示次数"),
            QStringLiteral("开始时间"),
            QStringLiteral("最后时间"),
            QStringLiteral("视频播放分钟数"),
            QStringLiteral("视频播放完后进入下一章节次数")};
}

QStringList StudyRecordSummary::cells(const Row& row)
{
    const QString timeFormat = QStringLiteral("HH:mm:ss");
    return {row.day.toString(Qt::ISODate),
            row.lesson,
            QString::number(row.chapters),
            QString::number(row.prompts),
            row.first.toString(timeFormat),
            row.last.toString(timeFormat),
            QString::number(row.mediaSeconds / 60, 'f', 1),
            QString::number(row.chaptersAfterMedia)};
}

QByteArray StudyRecordSummary::csv(const QList<Row>& rows)
{
    QString text = csvLine(columnTitles());
    for (const Row& row : rows)
        text += csvLine(cells(row));
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}
