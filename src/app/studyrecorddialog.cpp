/*
 * Keeps a copy of the recorded entries, derives summary rows from them, and fills both the table
 * and the CSV from those rows. Each show reloads the entries from the session; while the dialog is
 * visible, a new entry is appended and the rows are derived again. exportCsv() writes the rows on
 * display without asking the session, and clearRecord() has the session delete the record and then
 * reloads.
 */
#include "studyrecorddialog.h"

#include "messagebox.h"
#include "objectnames.h"
#include "session/studysession.h"
#include "tablecolumns.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Must match the lesson's place in StudyRecordSummary's titles and cells; this column stretches
// and is not centred.
constexpr int lessonColumn = 1;

// In the documents folder, or at home when there is none (the file dialog would otherwise open
// wherever the program was started).
QString defaultExportPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The location may be empty or name a folder that does not exist; isDir() is false for both.
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // The date is written year first without separators, so the exported files sort by day.
    const QString name = QStringLiteral("ombrix-学习记录-%1.csv")
                             .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    return QDir(folder).filePath(name);
}

// Returns an empty string on success. QSaveFile writes to a temporary file that commit() puts in
// place, so a short write or a failed commit leaves an existing file as it was.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace

StudyRecordDialog::StudyRecordDialog(StudySession* session, QWidget* parent)
    : QDialog(parent), m_session(session), m_table(new QTableWidget(this)),
      m_export(ObjectNames::named(new QPushButton(QStringLiteral("导出 CSV…"), this),
                                  ObjectNames::exportStudyRecord)),
      m_clear(ObjectNames::named(new QPushButton(QStringLiteral("清空记录"), this),
                                 ObjectNames::clearStudyRecord))
{
    setObjectName(QLatin1String(ObjectNames::studyRecordDialog));
    setWindowTitle(QStringLiteral("学习记录"));

    m_table->setObjectName(QLatin1String(ObjectNames::studyRecordTable));
    m_table->setAccessibleName(windowTitle());
    // Count and captions both come from the summary, so they cannot disagree when a column is
    // added there.
    m_table->setColumnCount(int(StudyRecordSummary::columnTitles().size()));
    m_table->setHorizontalHeaderLabels(StudyRecordSummary::columnTitles());
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(lessonColumn, QHeaderView::Stretch);

    // Enter closes the dialog; it never starts an export or a deletion.
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_export);
    buttons->addWidget(m_clear);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(820, 440);
    // A dialog's push buttons take Enter while focused, so the close button needs the focus
    // besides being the default.
    close->setFocus();

    connect(m_export, &QPushButton::clicked, this, &StudyRecordDialog::exportCsv);
    connect(m_clear, &QPushButton::clicked, this, &StudyRecordDialog::clearRecord);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_session, &StudySession::recorded, this, &StudyRecordDialog::add);
}

void StudyRecordDialog::showEvent(QShowEvent* event)
{
    reload();
    QDialog::showEvent(event);
}

void StudyRecordDialog::reload()
{
    // The list is replaced, not added to, so entries already received through add() do not appear
    // twice.
    m_entries = m_session->recordEntries();
    showRows();
}

// While hidden, the dialog lets the entries go: the next show reads the whole record anyway.
void StudyRecordDialog::add(const StudyRecord::Entry& entry)
{
    if (!isVisible())
        return;
    m_entries.append(entry);
    showRows();
}

// The rows are derived from the whole list because a new entry can belong to a day and lesson that
// already has a row.
void StudyRecordDialog::showRows()
{
    m_rows = StudyRecordSummary::rows(m_entries);
    m_table->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        const QStringList cells = StudyRecordSummary::cells(m_rows.at(row));
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            if (column != lessonColumn)
                item->setTextAlignment(Qt::AlignCenter);
            m_table->setItem(row, column, item);
        }
    }
    m_table->resizeColumnToContents(lessonColumn);
    for (int column = 0; column < m_table->columnCount(); ++column) {
        if (column != lessonColumn)
            TableColumns::fitToContents(m_table, column);
    }
    m_export->setEnabled(!m_rows.isEmpty());
    m_clear->setEnabled(!m_rows.isEmpty());
}

void StudyRecordDialog::exportCsv()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("导出 CSV"), defaultExportPath(), QStringLiteral("CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    // m_rows is read after the file dialog has closed, so entries recorded while it was open are
    // exported too.
    if (const QString problem = writeFile(path, StudyRecordSummary::csv(m_rows));
        !problem.isEmpty())
        MessageBox::show(this, QStringLiteral("学习记录未能导出到 %1：%2").arg(path, problem));
}

void StudyRecordDialog::clearRecord()
{
    if (!MessageBox::confirm(this, windowTitle(),
                             QStringLiteral("清空全部学习记录吗？清空后无法恢复。"),
                             QStringLiteral("清空")))
        return;
    if (const QString problem = m_session->clearRecord(); !problem.isEmpty())
        MessageBox::show(this, QStringLiteral("学习记录未能全部清空：%1").arg(problem));
    // Reloads after a failure too: part of the record may be gone, and the table then shows what
    // is left.
    reload();
}
