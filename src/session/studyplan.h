#pragma once

#include "files/failurestreak.h"

#include <QList>
#include <QObject>
#include <QUrl>

// The lessons an account means to study one after another, in order, each with how far it got,
// kept in plan.json in its state folder and written whole, private to the user, at every change.
// The file is the user's to edit and its addresses are opened in the study view: a file that does
// not read as a plan whole (not JSON, a lesson whose address is no web address, an unknown state)
// is taken as damaged. A damaged file is left in place and the plan stays empty and unchangeable
// until the user agrees to replace it.
class StudyPlan : public QObject
{
    Q_OBJECT

public:
    // Kept by name (see StoredNames), so a state is never renamed.
    enum class LessonState { NotStarted, Studying, Finished };
    Q_ENUM(LessonState)

    struct Lesson {
        QString title;
        QUrl address;
        LessonState state = LessonState::NotStarted;
    };

    // A longer file is not read.
    static constexpr qint64 longestFile = 1024 * 1024;

    explicit StudyPlan(const QString& stateFolder, QObject* parent = nullptr);

    QString filePath() const { return m_filePath; }
    const QList<Lesson>& lessons() const { return m_lessons; }
    // Why the file could not be read as a plan; empty when it could, or when there is none.
    QString damage() const { return m_damage; }
    bool isDamaged() const { return !m_damage.isEmpty(); }

    // Adds a lesson at the end, not started; the reason when it is refused (no web address, in
    // the plan already, a damaged file, a file that would grow past what is read back), else
    // empty.
    QString add(const QString& title, const QUrl& address);
    // Moves the lesson at `from` to `to`; out of range, nothing moves.
    void move(int from, int to);
    void remove(int index);
    void setState(int index, LessonState state);
    // The position of the lesson with that address; -1 when it is not in the plan.
    int indexOf(const QUrl& address) const;
    // The first lesson not yet finished; -1 when every lesson is, or the plan is empty.
    int firstUnfinished() const;
    // The user agreed to replace a damaged file: the plan begins empty and the next change
    // writes over the file.
    void startAfresh();

signals:
    void changed();
    // The first failed write after a good one (or after the start), to be told once; the plan
    // goes on in memory.
    void writingFailed(const QString& reason);

private:
    void read();
    void write();

    QString m_filePath;
    QList<Lesson> m_lessons;
    QString m_damage;
    FailureStreak m_failures;
};
