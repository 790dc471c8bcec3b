#pragma once

#include "studyrecord.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>

// The record by local day and lesson: how often continuous study advanced a chapter and answered
// a prompt, and when it first and last did so; then the minutes the lesson's video and audio
// played, and how many chapters were left once their media had played to the end (the columns
// come last, so that a reader of the older columns still finds them where they were). A lesson is
// known by its title, or by its address when the page gave no title. Entries of the study plan are
// left out: they are no clicks.
class StudyRecordSummary
{
public:
    struct Row {
        QDate day;
        QString lesson;
        int chapters = 0;
        int prompts = 0;
        QDateTime first;
        QDateTime last;
        double mediaSeconds = 0;
        int chaptersAfterMedia = 0;
    };

    // Ordered by day, then by first time.
    static QList<Row> rows(const QList<StudyRecord::Entry>& entries);

    // The column titles and a row's cells as the user reads them, on screen and in a spreadsheet.
    static QStringList columnTitles();
    static QStringList cells(const Row& row);

    // The rows as CSV for spreadsheets: UTF-8 with a byte-order mark, every cell quoted, lines
    // ended by CR LF, the column titles first.
    static QByteArray csv(const QList<Row>& rows);
};
