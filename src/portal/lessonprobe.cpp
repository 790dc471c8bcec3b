/*
 * Answers from the study view's page by running scripts in it, through a page pointer it only
 * borrows.
 */
#include "lessonprobe.h"

#include "browser/browserpage.h"
#include "browser/pagescript.h"

LessonProbe::LessonProbe(BrowserPage* studyPage, QObject* parent)
    : QObject(parent), m_studyPage(studyPage)
{
}

QCoro::Task<bool> LessonProbe::contains(QString marker)
{
    if (!m_studyPage->isLoaded())
        co_return false;
    QJsonArray arguments;
    arguments.append(marker);
    const QVariant found = co_await PageScript::call(
        m_studyPage, QStringLiteral(":/portal/lessoncontains.js"), arguments);
    // An invalid variant converts to false, so a missing answer needs no branch.
    co_return found.toBool();
}

QCoro::Task<LessonTitles> LessonProbe::titles()
{
    return LessonTitles::read(m_studyPage);
}
