#pragma once

#include "study/studyrecordsummary.h"

#include <QDialog>

class QPushButton;
class QTableWidget;
class StudySession;

// The record of continuous study, by day and lesson, with its export for spreadsheets and its
// deletion. It reads the record each time it is shown and follows the study while it is open.
class StudyRecordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit StudyRecordDialog(StudySession* session, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void add(const StudyRecord::Entry& entry);
    void showRows();
    void exportCsv();
    void clearRecord();

    StudySession* m_session;
    QList<StudyRecord::Entry> m_entries;
    QList<StudyRecordSummary::Row> m_rows;
    QTableWidget* m_table;
    QPushButton* m_export;
    QPushButton* m_clear;
};
