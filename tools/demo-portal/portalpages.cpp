#include "portalpages.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace demo
{

namespace
{

const QString resourceRoot = QStringLiteral(":/demo-portal/pages/");
const QString portalTitle = QStringLiteral("培训学习平台");

QString caseTemplate(const QString& name)
{
    return QStringLiteral("cases/%1.html").arg(name);
}

QString caseTopTemplate(const QString& name)
{
    return QStringLiteral("cases/%1.top.html").arg(name);
}

// Filler reading matter of exactly the given size in UTF-8, free of every marker the program
// looks for.
QString padding(int bytes)
{
    static const QString paragraph =
        QStringLiteral("<p>学习材料：这一段文字用来模拟篇幅较长的章节正文，与考核内容无关。</p>\n");
    static const int paragraphBytes = int(paragraph.toUtf8().size());
    return paragraph.repeated(bytes / paragraphBytes) +
           QString(bytes % paragraphBytes, QLatin1Char(' '));
}

} // namespace

PortalPages::PortalPages()
{
    QDirIterator files(resourceRoot, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            m_templates.insert(file.fileName().mid(resourceRoot.size()),
                               QString::fromUtf8(file.readAll()));
    }
}

QString PortalPages::fill(const QString& templateName, const Fields& fields) const
{
    // One pass, so a filled-in value is never itself read as a field.
    static const QRegularExpression field(QStringLiteral(R"(\{\{(\w+)\}\})"));
    const QString text = m_templates.value(templateName);
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : field.globalMatch(text)) {
        result += QStringView(text).sliced(copied, match.capturedStart() - copied);
        result += fields.value(match.captured(1));
        copied = match.capturedEnd();
    }
    result += QStringView(text).sliced(copied);
    return result;
}

QString PortalPages::page(const QString& subtitle, const QString& bodyClass,
                          const QString& templateName, const Fields& fields,
                          const QString& head) const
{
    const QString title =
        subtitle.isEmpty() ? portalTitle : portalTitle + QStringLiteral(" - ") + subtitle;
    return fill(QStringLiteral("page.html"),
                {{QStringLiteral("title"), title},
                 {QStringLiteral("class"), bodyClass},
                 {QStringLiteral("head"), head},
                 {QStringLiteral("style"), m_templates.value(QStringLiteral("portal.css"))},
                 {QStringLiteral("body"), fill(templateName, fields)}});
}

QString PortalPages::home(bool withUserFrame) const
{
    if (!withUserFrame)
        return fill(QStringLiteral("home.html"),
                    {{QStringLiteral("rows"), QStringLiteral("86,*")},
                     {QStringLiteral("cols"), QStringLiteral("180,*")}});
    return fill(QStringLiteral("home.html"),
                {{QStringLiteral("rows"), QStringLiteral("86,*,64")},
                 {QStringLiteral("cols"), QStringLiteral("180,*,280")},
                 {QStringLiteral("user"),
                  QStringLiteral("<frame name=\"user\" src=\"/frames/user.html\">\n")},
                 {QStringLiteral("links"),
                  QStringLiteral("<frame name=\"links\" src=\"/frames/links.html\" "
                                 "scrolling=\"no\">\n")}});
}

QString PortalPages::userFrame(bool signedIn, const QString& userName, const QString& loginUrl,
                               int refreshSeconds) const
{
    // The frame reloads itself so that a sign-in made elsewhere shows without a click.
    const QString refresh =
        refreshSeconds > 0
            ? QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\">\n").arg(refreshSeconds)
            : QString();
    if (signedIn)
        return page(QString(), QStringLiteral("user"), QStringLiteral("user-signed-in.html"),
                    {{QStringLiteral("user"), userName.toHtmlEscaped()}}, refresh);
    return page(QString(), QStringLiteral("user"), QStringLiteral("user-signed-out.html"),
                {{QStringLiteral("loginUrl"), loginUrl.toHtmlEscaped()}}, refresh);
}

QString PortalPages::login(const LoginForm& form) const
{
    const QString buttons = fill(QStringLiteral("login-buttons.html"), {});
    QString notice;
    if (form.failed)
        notice = QStringLiteral("<p class=\"error\">用户名或密码错误，请重新输入。</p>");
    else if (form.greets)
        notice = QStringLiteral("<p class=\"greeting\">您好，欢迎访问培训学习平台，请先登录。</p>");
    QStringList variant;
    if (form.buttonFirst)
        variant << QStringLiteral("order=button-first");
    if (form.greets)
        variant << QStringLiteral("greet=1");
    const QString action =
        QStringLiteral("/login") + (variant.isEmpty() ? QString() : u'?' + variant.join(u'&'));
    return page(QStringLiteral("学员登录"), QStringLiteral("login"), QStringLiteral("login.html"),
                {{QStringLiteral("notice"), notice},
                 {QStringLiteral("action"), action.toHtmlEscaped()},
                 {form.buttonFirst ? QStringLiteral("buttonsEarly") : QStringLiteral("buttonsLate"),
                  buttons}});
}

QString PortalPages::lesson(const QString& chapterUrl, int count, const QString& topMarkup) const
{
    return page(QStringLiteral("课程学习"), QStringLiteral("lesson"), QStringLiteral("lesson.html"),
                {{QStringLiteral("chapter"), chapterUrl.toHtmlEscaped()},
                 {QStringLiteral("outline"), QStringLiteral("/lesson/outline?count=%1").arg(count)},
                 {QStringLiteral("top"), topMarkup}});
}

QString PortalPages::chapterPath(int n, int count, int padBytes)
{
    QString path = QStringLiteral("/lesson/chapter?n=%1&count=%2").arg(n).arg(count);
    if (padBytes > 0)
        path += QStringLiteral("&pad=%1").arg(padBytes);
    return path;
}

QString PortalPages::chapter(int n, int count, int padBytes) const
{
    const QString next = n < count ? QStringLiteral("<a href=\"%1\">进入下一章节</a>")
                                         .arg(chapterPath(n + 1, count, padBytes).toHtmlEscaped())
                                   : QStringLiteral("本课程的全部章节已学完。");
    return page(QStringLiteral("第%1章").arg(n), QStringLiteral("chapter"),
                QStringLiteral("chapter.html"),
                {{QStringLiteral("n"), QString::number(n)},
                 {QStringLiteral("count"), QString::number(count)},
                 {QStringLiteral("padding"), padding(padBytes)},
                 {QStringLiteral("next"), next}});
}

QString PortalPages::outline(int count) const
{
    QString items;
    for (int n = 1; n <= count; ++n)
        items += QStringLiteral("<li>第%1章</li>\n").arg(n);
    return page(QStringLiteral("课程目录"), QStringLiteral("outline"),
                QStringLiteral("outline.html"), {{QStringLiteral("items"), items}});
}

bool PortalPages::hasCase(const QString& name) const
{
    return m_templates.contains(caseTemplate(name));
}

QString PortalPages::caseLesson(const QString& name) const
{
    return lesson(QStringLiteral("/lesson/casebody/") + name, 1, fill(caseTopTemplate(name), {}));
}

QString PortalPages::caseChapter(const QString& name) const
{
    return page(QStringLiteral("第1章"), QStringLiteral("chapter"), caseTemplate(name));
}

} // namespace demo
