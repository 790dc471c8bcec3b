#pragma once

#include "files/failurestreak.h"
#include "portal/lessontitles.h"

#include <QDateTime>
#include <QList>
#include <QObject>

// What continuous study did, kept for the user: every next-chapter click and every prompt answer,
// and each lesson the study plan opened or found finished, one JSON object a line, in record.jsonl
// in a state folder. A file that has grown past the file limit is moved aside (record.1.jsonl,
// record.2.jsonl …) and a new one begun; the newest keptFiles files are kept, older ones deleted.
// The folder is private to the user (0700), the files too (0600). Nothing of a sign-in is kept.
class StudyRecord : public QObject
{
    Q_OBJECT

public:
    // Kept by name (see StoredNames): old files stay readable because kinds are only ever added.
    enum class Kind { Chapter, Prompt, PlanLessonOpened, PlanLessonFinished };
    Q_ENUM(Kind)

    // The chapter's video and audio with a click: the seconds they played since the click before
    // it, and, for a chapter left, whether every one of them had played to its end. Files from
    // before the program watched them read as none.
    struct MediaPlayed {
        double seconds = 0;
        bool ended = false;
    };

    struct Entry {
        QDateTime time;
        Kind kind = Kind::Chapter;
        LessonTitles titles;
        MediaPlayed media = {};
    };

    static constexpr qint64 defaultFileLimit = 1024 * 1024;
    static constexpr int keptFiles = 10;
    // The page gives the titles and the address: each is cut to this many characters, so that no
    // page decides how much is written.
    static constexpr qsizetype longestText = 512;

    explicit StudyRecord(QString stateFolder, qint64 fileLimit = defaultFileLimit,
                         QObject* parent = nullptr);

    QString folder() const { return m_folder; }
    // The path of the kept file `age` rotations old (0 is the file being written).
    QString filePath(int age) const;

    // Adds an entry at the end, its texts cut to longestText; false when it could not be written.
    bool append(const Entry& entry);
    // Adds an entry of the kind with the titles and media, at the current time.
    void appendNow(StudyRecord::Kind kind, const LessonTitles& titles,
                   const StudyRecord::MediaPlayed& media);
    // Every entry of the kept files, oldest file first; lines that do not read as an entry are
    // left out.
    QList<Entry> entries() const;
    // Deletes every kept file; the reason when one could not be deleted, else empty.
    QString clear();

signals:
    void appended(const StudyRecord::Entry& entry);
    // The first failed append after a good one (or after the start): the study goes on without
    // its record, and the user hears of it once.
    void appendingFailed(const QString& reason);

private:
    QString write(const QByteArray& line);
    QString rotate();

    QString m_folder;
    qint64 m_fileLimit;
    FailureStreak m_failures;
};
