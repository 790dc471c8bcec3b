#include "lessontitles.h"

#include "browser/browserpage.h"
#include "browser/pagescript.h"

namespace
{

QString textAt(const QVariantList& answer, qsizetype index)
{
    const QVariant text = answer.value(index);
    return text.typeId() == QMetaType::QString ? text.toString() : QString();
}

} // namespace

// The address is taken before the call: the page may be gone when the call comes back. Sign-in
// entries never belong in what is kept of an address.
QCoro::Task<LessonTitles> LessonTitles::read(BrowserPage* studyPage)
{
    LessonTitles titles;
    titles.address = studyPage->url().toString(QUrl::RemoveUserInfo);
    const QVariant answer =
        co_await PageScript::call(studyPage, QStringLiteral(":/portal/lessontitles.js"));
    const QVariantList texts = answer.toList();
    titles.lesson = textAt(texts, 0);
    titles.chapter = textAt(texts, 1);
    co_return titles;
}
