#pragma once

#include "files/failurestreak.h"

#include <QObject>
#include <QUrl>

// The lesson an account was studying when it last clicked, kept in its state folder so that the
// next start can go back to it. Only an http or https address is kept or read back: the file is
// the user's to edit, and the address is opened in the study view. An address too long for the
// file to be read back is not kept.
class LastLesson : public QObject
{
    Q_OBJECT

public:
    // The file holds the address and a line end; a longer one is not read.
    static constexpr qint64 longestFile = 64 * 1024;

    explicit LastLesson(const QString& stateFolder, QObject* parent = nullptr);

    QString filePath() const { return m_filePath; }
    // The lesson remembered, read from the file at construction; empty when there is none.
    QUrl url() const { return m_url; }
    bool exists() const { return !m_url.isEmpty(); }

    // Keeps `lesson` as the last one; a lesson that is already the last one is not written again,
    // since the study reports every click.
    void remember(const QUrl& lesson);

signals:
    void changed();
    // The first failed write after a good one (or after the start), to be told once.
    void rememberingFailed(const QString& reason);

private:
    QString m_filePath;
    QUrl m_url;
    FailureStreak m_failures;
};
