#include "portalpages.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace demo
{

namespace
{

// The closing slash matters: the constructor cuts off exactly this many characters, so that keys
// start with the bare file or folder name.
const QString resourceRoot = QStringLiteral(":/demo-portal/pages/");
const QString portalTitle = QStringLiteral("培训学习平台");

QString caseTemplate(const QString& name)
{
    return QStringLiteral("cases/%1.html").arg(name);
}

// This template is optional. hasCase() does not ask for it, and fill() turns a missing one into an
// empty string, which leaves nothing above the frames.
QString caseTopTemplate(const QString& name)
{
    return QStringLiteral("cases/%1.top.html").arg(name);
}

QString attackTemplate(const QString& name)
{
    return QStringLiteral("attack/%1.html").arg(name);
}

// Safe in text and in attribute values of either quote.
QString htmlEscaped(const QString& value)
{
    // toHtmlEscaped() leaves the single quote alone. It is replaced afterwards, because the
    // ampersand of &#39; would otherwise be escaped in its turn.
    return value.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

// Filler reading matter of exactly the given size in UTF-8, free of every marker the program
// looks for.
QString padding(int bytes)
{
    static const QString paragraph =
        QStringLiteral("<p>学习材料：这一段文字用来模拟篇幅较长的章节正文，与考核内容无关。</p>\n");
    // Measured in UTF-8 bytes, since a Chinese character takes several. Whole paragraphs come
    // first and spaces of one byte each make up the rest: a size of two paragraphs plus 5 gives
    // two paragraphs and 5 spaces.
    static const int paragraphBytes = int(paragraph.toUtf8().size());
    return paragraph.repeated(bytes / paragraphBytes) +
           QString(bytes % paragraphBytes, QLatin1Char(' '));
}

// Writes the whole lesson into the address, so that the request for a chapter can rebuild it and
// link to the next one. Settings at their defaults are left out: chapter 2 of 3 in course 5 gives
// /lesson/chapter?n=2&count=3&course=5.
QString chapterPath(int n, const PortalPages::Lesson& lesson)
{
    QString path = QStringLiteral("/lesson/chapter?n=%1&count=%2").arg(n).arg(lesson.count);
    if (lesson.course > 0)
        path += QStringLiteral("&course=%1").arg(lesson.course);
    if (lesson.padBytes > 0)
        path += QStringLiteral("&pad=%1").arg(lesson.padBytes);
    if (lesson.hangChapter > 0)
        path += QStringLiteral("&hang=%1").arg(lesson.hangChapter);
    if (lesson.busyChapter > 0)
        path += QStringLiteral("&busy=%1").arg(lesson.busyChapter);
    // Percent-encoding keeps an & or a space in the file name from breaking up the query. Its
    // result is pure ASCII, so reading it as Latin-1 loses nothing.
    if (!lesson.markupFile.isEmpty())
        path += QStringLiteral("&markup=") +
                QString::fromLatin1(QUrl::toPercentEncoding(lesson.markupFile));
    return path;
}

QString mediaChapterPath(int n, const PortalPages::MediaLesson& lesson)
{
    QString path = QStringLiteral("/lesson/media/chapter?n=%1&count=%2&seconds=%3")
                       .arg(n)
                       .arg(lesson.count)
                       .arg(lesson.seconds);
    if (lesson.video)
        path += QStringLiteral("&tag=video");
    if (!lesson.startsItself)
        path += QStringLiteral("&start=0");
    if (lesson.promptChapter > 0)
        path += QStringLiteral("&prompt=%1").arg(lesson.promptChapter);
    if (lesson.brokenChapter > 0)
        path += QStringLiteral("&broken=%1").arg(lesson.brokenChapter);
    if (lesson.lies)
        path += QStringLiteral("&lies=1");
    return path;
}

// The look as the templates name it. The login page spells the user name and password boxes' ids
// in another case than the program, which must compare them in any case.
PortalPages::Fields fieldsOf(const PortalLook& look)
{
    PortalPages::Fields fields;
    const QVariantMap words = look.words();
    for (auto word = words.cbegin(); word != words.cend(); ++word)
        fields.insert(word.key(), word.value().toString());
    fields.insert(QStringLiteral("userNameBox"), look.userNameFieldId.toLower());
    fields.insert(QStringLiteral("passwordBox"), look.passwordFieldId.toUpper());
    fields.insert(QStringLiteral("resumeLinkText"), look.resumeLinkText);
    return fields;
}

// A title as the lesson gives it: with mark-up naming its file, when it has one.
QString titleOf(const QString& subtitle, const PortalPages::Lesson& lesson)
{
    if (lesson.markupFile.isEmpty())
        return subtitle;
    // The two-argument arg() replaces both markers in one pass, so a sequence such as %20 in the
    // encoded address is not taken for a marker.
    return QStringLiteral("<b>%1</b><img src=\"%2\">")
        .arg(subtitle, QUrl::fromLocalFile(lesson.markupFile).toString(QUrl::FullyEncoded));
}

} // namespace

PortalPages::PortalPages(const PortalLook& look) : m_look(look), m_lookFields(fieldsOf(look))
{
    QDirIterator files(resourceRoot, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        // The key is the path below the root: :/demo-portal/pages/parts/hang.html is stored as
        // parts/hang.html. A file that does not open gets no entry and later reads as an empty
        // template.
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            m_templates.insert(file.fileName().mid(resourceRoot.size()),
                               QString::fromUtf8(file.readAll()));
    }
}

const PortalLook& PortalPages::look() const
{
    return m_look;
}

// Copies the text between fields as it stands and puts a value in place of each field; `copied`
// marks the end of what has been dealt with.
QString PortalPages::fill(const QString& templateName, const Fields& fields) const
{
    // One pass, so a filled-in value is never itself read as a field.
    static const QRegularExpression field(QStringLiteral(R"(\{\{\{(\w+)\}\}\}|\{\{(\w+)\}\})"));
    const QString text = m_templates.value(templateName);
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : field.globalMatch(text)) {
        result += QStringView(text).sliced(copied, match.capturedStart() - copied);
        // The first group is filled only by the form with three braces, and a name has at least
        // one character, so an empty capture means two braces and an escaped value.
        const QString raw = match.captured(1);
        result += raw.isEmpty() ? htmlEscaped(fieldValue(fields, match.captured(2)))
                                : fieldValue(fields, raw);
        copied = match.capturedEnd();
    }
    // The rest after the last field, or the whole text when it has none.
    result += QStringView(text).sliced(copied);
    return result;
}

// A field the caller gives, else the look's.
QString PortalPages::fieldValue(const Fields& fields, const QString& name) const
{
    // A name known to neither gives an empty string. Callers rely on this when they set only one
    // of two places, such as userEarly and userLate.
    return fields.value(name, m_lookFields.value(name));
}

QString PortalPages::page(const QString& subtitle, const QString& bodyClass,
                          const QString& templateName, const Fields& fields,
                          const QString& headTemplate) const
{
    const QString title =
        subtitle.isEmpty() ? portalTitle : portalTitle + QStringLiteral(" - ") + subtitle;
    // The caller's fields reach the head and body templates but not page.html, which gets only the
    // five given here. The style sheet goes in as stored, without having its own fields filled.
    return fill(
        QStringLiteral("page.html"),
        {{QStringLiteral("title"), title},
         {QStringLiteral("class"), bodyClass},
         {QStringLiteral("head"), headTemplate.isEmpty() ? QString() : fill(headTemplate, fields)},
         {QStringLiteral("style"), m_templates.value(QStringLiteral("portal.css"))},
         {QStringLiteral("body"), fill(templateName, fields)}});
}

QString PortalPages::home(bool withUserFrame) const
{
    if (!withUserFrame)
        return fill(QStringLiteral("home.html"),
                    {{QStringLiteral("rows"), QStringLiteral("86,*")},
                     {QStringLiteral("cols"), QStringLiteral("180,*")}});
    // The user frame ends its row, the fourth frame, or begins it, the second.
    const bool userFirst = m_look.signedInFrame == 2;
    // Only one of the two places for the user frame is given, and the other stays empty. The 280
    // wide column must move with it, or the frame would land in a column meant for another.
    return fill(QStringLiteral("home.html"),
                {{QStringLiteral("rows"), QStringLiteral("86,*,64")},
                 {QStringLiteral("cols"),
                  userFirst ? QStringLiteral("280,180,*") : QStringLiteral("180,*,280")},
                 {userFirst ? QStringLiteral("userEarly") : QStringLiteral("userLate"),
                  fill(QStringLiteral("parts/home-user-frame.html"))},
                 {QStringLiteral("links"), fill(QStringLiteral("parts/home-links-frame.html"))}});
}

QString PortalPages::userFrame(bool signedIn, const QString& userName, const QString& loginUrl,
                               int refreshSeconds) const
{
    // The frame reloads itself so that a sign-in made elsewhere shows without a click.
    const QString refresh = refreshSeconds > 0 ? QStringLiteral("parts/refresh.html") : QString();
    // One set serves both body and head, which is how the refresh template gets its seconds. Zero
    // or less leaves the head out.
    const Fields fields{{QStringLiteral("user"), userName},
                        {QStringLiteral("loginUrl"), loginUrl},
                        {QStringLiteral("seconds"), QString::number(refreshSeconds)}};
    return page(QString(), QStringLiteral("user"),
                signedIn ? QStringLiteral("user-signed-in.html")
                         : QStringLiteral("user-signed-out.html"),
                fields, refresh);
}

QString PortalPages::login(const LoginForm& form) const
{
    QString notice;
    if (form.codeFailed)
        notice = fill(QStringLiteral("parts/login-code-failed.html"));
    else if (form.failed)
        notice = fill(QStringLiteral("parts/login-failed.html"));
    else if (form.greets)
        notice = fill(QStringLiteral("parts/login-greeting.html"));
    QStringList variant;
    if (form.buttonFirst)
        variant << QStringLiteral("order=button-first");
    if (form.greets)
        variant << QStringLiteral("greet=1");
    if (form.asks)
        variant << QStringLiteral("asks=1");
    const QString action =
        QStringLiteral("/login") + (variant.isEmpty() ? QString() : u'?' + variant.join(u'&'));
    const QString markup =
        form.markup == LoginMarkup::NamedBoxes ? QStringLiteral("login-named.html")
        : form.markup == LoginMarkup::NoForm   ? QStringLiteral("login-no-form.html")
                                               : QStringLiteral("login.html");
    return page(QStringLiteral("学员登录"), QStringLiteral("login"), markup,
                {{QStringLiteral("notice"), notice},
                 {QStringLiteral("action"), action},
                 {QStringLiteral("code"), form.code},
                 {QStringLiteral("asks"),
                  form.asks ? fill(QStringLiteral("parts/login-asks.html")) : QString()},
                 {QStringLiteral("frame"),
                  form.frameUrl.isEmpty() ? QString()
                                          : fill(QStringLiteral("parts/login-frame.html"),
                                                 {{QStringLiteral("frameUrl"), form.frameUrl}})},
                 {form.buttonFirst ? QStringLiteral("buttonsEarly") : QStringLiteral("buttonsLate"),
                  fill(QStringLiteral("parts/login-buttons.html"))}},
                form.reportsEntries ? QStringLiteral("parts/report-entries.html") : QString());
}

QString PortalPages::lesson(const Lesson& lesson, int firstChapter, const QString& adUrl) const
{
    // A course of its own is named by its number, so that lessons of one shape read apart.
    const QString subtitle = lesson.course > 0
                                 ? QStringLiteral("课程学习（课程 %1）").arg(lesson.course)
                                 : QStringLiteral("课程学习");
    const QString ad = adUrl.isEmpty() ? QString()
                                       : fill(QStringLiteral("parts/lesson-ad.html"),
                                              {{QStringLiteral("adUrl"), adUrl}});
    if (!m_look.pagedLessons)
        return lessonPage(titleOf(subtitle, lesson), chapterPath(firstChapter, lesson),
                          lesson.count, QString(), ad);
    const QString script = fill(QStringLiteral("parts/lesson-pager-script.html"),
                                {{QStringLiteral("first"), QString::number(firstChapter)},
                                 {QStringLiteral("count"), QString::number(lesson.count)}});
    return lessonPage(titleOf(subtitle, lesson), chapterPath(firstChapter, lesson), lesson.count,
                      fill(QStringLiteral("parts/lesson-pager.html")), script + ad);
}

QString PortalPages::lessonPage(const QString& subtitle, const QString& chapterPath, int count,
                                const QString& top, const QString& aside) const
{
    // A frame drawn anew comes last among the page's frames: where the chapter's frame is, it
    // is the only one, so that it stays the first.
    const QString outline = m_look.pagedLessons
                                ? QString()
                                : fill(QStringLiteral("parts/lesson-outline-frame.html"),
                                       {{QStringLiteral("outline"),
                                         QStringLiteral("/lesson/outline?count=%1").arg(count)}});
    return page(subtitle, QStringLiteral("lesson"), QStringLiteral("lesson.html"),
                {{QStringLiteral("chapter"), chapterPath},
                 {QStringLiteral("outlineFrame"), outline},
                 {QStringLiteral("top"), top},
                 {QStringLiteral("aside"), aside}});
}

QString PortalPages::chapter(int n, const Lesson& lesson, bool hangs) const
{
    const QString next = n >= lesson.count ? fill(QStringLiteral("parts/chapter-end.html"))
                         : m_look.pagedLessons
                             ? QString()
                             : fill(QStringLiteral("parts/chapter-next.html"),
                                    {{QStringLiteral("href"), chapterPath(n + 1, lesson)}});
    return page(titleOf(QStringLiteral("第%1章").arg(n), lesson), QStringLiteral("chapter"),
                QStringLiteral("chapter.html"),
                {{QStringLiteral("n"), QString::number(n)},
                 {QStringLiteral("count"), QString::number(lesson.count)},
                 {QStringLiteral("padding"), padding(lesson.padBytes)},
                 {QStringLiteral("next"), next}},
                hangs                     ? QStringLiteral("parts/hang.html")
                : n == lesson.busyChapter ? QStringLiteral("parts/busy.html")
                                          : QString());
}

// A count of zero or less gives a page with an empty list.
QString PortalPages::outline(int count) const
{
    QString items;
    for (int n = 1; n <= count; ++n)
        items += fill(QStringLiteral("parts/outline-item.html"),
                      {{QStringLiteral("n"), QString::number(n)}});
    return page(QStringLiteral("课程目录"), QStringLiteral("outline"),
                QStringLiteral("outline.html"), {{QStringLiteral("items"), items}});
}

QString PortalPages::mediaLesson(const MediaLesson& lesson) const
{
    return lessonPage(QStringLiteral("视频课程"), mediaChapterPath(1, lesson), lesson.count,
                      QString());
}

QString PortalPages::mediaChapter(int n, const MediaLesson& lesson) const
{
    const QString next = n < lesson.count
                             ? fill(QStringLiteral("parts/chapter-next.html"),
                                    {{QStringLiteral("href"), mediaChapterPath(n + 1, lesson)}})
                             : fill(QStringLiteral("parts/chapter-end.html"));
    const QString track = n == lesson.brokenChapter
                              ? QStringLiteral("/media/missing.wav")
                              : QStringLiteral("/media/track.wav?seconds=%1").arg(lesson.seconds);
    return page(
        QStringLiteral("第%1章").arg(n), QStringLiteral("chapter"),
        QStringLiteral("media-chapter.html"),
        {{QStringLiteral("n"), QString::number(n)},
         {QStringLiteral("count"), QString::number(lesson.count)},
         {QStringLiteral("tag"), lesson.video ? QStringLiteral("video") : QStringLiteral("audio")},
         {QStringLiteral("track"), track},
         {QStringLiteral("start"),
          lesson.startsItself ? QStringLiteral("autoplay") : QStringLiteral("preload=\"none\"")},
         {QStringLiteral("prompts"),
          n == lesson.promptChapter ? QStringLiteral("true") : QStringLiteral("false")},
         {QStringLiteral("next"), next}},
        lesson.lies ? QStringLiteral("parts/media-lies.html") : QString());
}

QString PortalPages::receivedNotices(const QList<Notice>& notices) const
{
    QString rows;
    // Walks backwards, so the list must be in order of arrival, newest last.
    for (auto notice = notices.crbegin(); notice != notices.crend(); ++notice)
        rows += fill(QStringLiteral("parts/received-notice.html"),
                     {{QStringLiteral("method"), notice->method},
                      {QStringLiteral("title"), notice->title},
                      {QStringLiteral("text"), notice->text}});
    return page(QStringLiteral("收到的通知"), QStringLiteral("content"),
                QStringLiteral("received-notices.html"), {{QStringLiteral("rows"), rows}});
}

// Looks only among the loaded templates. Ask this first: caseChapter() with an unknown name still
// returns a page, with an empty body.
bool PortalPages::hasCase(const QString& name) const
{
    return m_templates.contains(caseTemplate(name));
}

QString PortalPages::caseLesson(const QString& name) const
{
    return lessonPage(QStringLiteral("课程学习"), QStringLiteral("/lesson/casebody/") + name, 1,
                      fill(caseTopTemplate(name)));
}

QString PortalPages::caseChapter(const QString& name) const
{
    return page(QStringLiteral("第1章"), QStringLiteral("chapter"), caseTemplate(name));
}

bool PortalPages::hasAttack(const QString& name) const
{
    return m_templates.contains(attackTemplate(name));
}

// A field given here replaces the look's field of the same name. As with cases, an unknown name
// gives an empty body, so hasAttack() comes first.
QString PortalPages::attack(const QString& name, const Fields& fields) const
{
    return page(QStringLiteral("测试页面"), QStringLiteral("content"), attackTemplate(name),
                fields);
}

QString PortalPages::foreignAd(const QString& loginUrl) const
{
    return page(QStringLiteral("广告"), QStringLiteral("content"),
                QStringLiteral("foreign/ad.html"), {{QStringLiteral("loginUrl"), loginUrl}});
}

} // namespace demo
