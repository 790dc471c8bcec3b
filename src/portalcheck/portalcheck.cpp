#include "portalcheck.h"

#include "browser/browserpage.h"
#include "browser/delay.h"
#include "browser/pagescript.h"
#include "browser/webaddress.h"
#include "portal/loadfailurewords.h"
#include "portal/textmatch.h"

#include <QDeadlineTimer>
#include <QWebEngineLoadingInfo>
#include <utility>

namespace
{

using namespace std::chrono_literals;
using Outcome = PortalReport::Outcome;

constexpr std::chrono::milliseconds pollInterval = 200ms;
// The engine's error for a load cut short (by the page itself, or by a navigation it refused) or
// left for another: the document shown, if any, is the page.
constexpr int abortedLoad = -3;
// The page scripts bring back at most this many link texts or inputs, each cut to readTextLength;
// the report shows shownTextLength of each.
constexpr int maxCandidates = 40;
constexpr int readTextLength = 200;
constexpr int shownTextLength = 30;

QString shortened(const QString& text)
{
    const QString line = text.simplified();
    return line.size() <= shownTextLength ? line : line.left(shownTextLength) + QStringLiteral("…");
}

QString quoted(const QString& text)
{
    return QStringLiteral("“%1”").arg(text);
}

QString frameName(int frameNumber)
{
    return frameNumber == 0 ? QStringLiteral("任一框架")
                            : QStringLiteral("第 %1 个框架").arg(frameNumber);
}

QString withFrames(const QString& loaded, qsizetype frameCount)
{
    return QStringLiteral("%1，%2 个框架").arg(loaded).arg(frameCount);
}

const QString notSignedIn = QStringLiteral("未登录（登录后才能检查）");
const QString noAnswer = QStringLiteral("页面没有回答");

QStringList frameAddresses(const QVariantList& frames)
{
    QStringList addresses;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        addresses << QStringLiteral("框架 %1：%2")
                         .arg(i + 1)
                         .arg(frames.at(i).toMap().value(QStringLiteral("address")).toString());
    }
    return addresses;
}

// The lines to pick from, or what says there is nothing to pick.
QStringList orNone(const QStringList& lines, const QString& none)
{
    return lines.isEmpty() ? QStringList{none} : lines;
}

const QString noLinks = QStringLiteral("（没有链接）");

QStringList linkTexts(const QVariantList& texts)
{
    QStringList shown;
    for (const QVariant& text : texts)
        shown << quoted(shortened(text.toString()));
    return orNone(shown, noLinks);
}

// Each frame's link texts, after its number, up to maxCandidates in all.
QStringList framesLinkTexts(const QVariantList& frames)
{
    QStringList shown;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QVariantList texts = frames.at(i).toMap().value(QStringLiteral("linkTexts")).toList();
        for (const QVariant& text : texts)
            shown
                << QStringLiteral("框架 %1：%2").arg(i + 1).arg(quoted(shortened(text.toString())));
    }
    return orNone(shown.mid(0, maxCandidates), noLinks);
}

QStringList inputLines(const QVariantList& inputs)
{
    QStringList lines;
    for (const QVariant& input : inputs) {
        const QVariantMap fields = input.toMap();
        lines << QStringLiteral("type=%1 id=%2 name=%3")
                     .arg(shortened(fields.value(QStringLiteral("type")).toString()),
                          shortened(fields.value(QStringLiteral("id")).toString()),
                          shortened(fields.value(QStringLiteral("name")).toString()));
    }
    return orNone(lines, QStringLiteral("（页面上没有输入框）"));
}

QString loadError(const QWebEngineLoadingInfo& info)
{
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return LoadFailureWords::of(LoadFailure::of(info));
    return QStringLiteral("没有载入（%1）").arg(info.errorString());
}

} // namespace

PortalCheck::PortalCheck(QWebEngineProfile* profile, const PortalSettings& settings,
                         const PortalWords& words, const QUrl& lessonUrl, QObject* parent)
    : QObject(parent), m_profile(profile), m_settings(settings), m_words(words),
      m_lessonUrl(lessonUrl)
{
}

void PortalCheck::start()
{
    run();
}

QCoro::Task<> PortalCheck::run()
{
    PortalReport report;
    co_await checkHomePage(report);
    co_await checkLoginPage(report);
    co_await checkLesson(report);
    delete m_page;
    m_page = nullptr;
    emit finished(report);
}

// Whether the user is signed in shows only by the link itself: without it, a page that offers a
// way to sign in means nobody is, and a frame that cannot be read tells nothing.
QCoro::Task<> PortalCheck::checkHomePage(PortalReport& report)
{
    const QUrl home = m_settings.portalHomeUrl();
    const QString page = QStringLiteral("首页 %1").arg(home.toString());
    const QString link =
        QStringLiteral("已登录链接%1（%2）")
            .arg(quoted(m_words.signedInLinkText), frameName(m_words.signedInFrame));
    if (const QString error = co_await open(home); !error.isEmpty()) {
        report.add(page, Outcome::Missing, error);
        report.add(link, Outcome::Unchecked, QStringLiteral("首页没有载入"));
        co_return;
    }
    if (isLoginPage(m_page->url())) {
        report.add(page, Outcome::Found, loaded());
        report.add(link, Outcome::Unchecked, notSignedIn);
        co_return;
    }
    const QUrl login = m_settings.portalLoginUrl();
    const QJsonArray arguments = {m_words.signedInLinkText, WebAddress::originOf(login),
                                  login.path(QUrl::FullyEncoded), maxCandidates, readTextLength};
    const QVariantMap answer =
        co_await read(QStringLiteral(":/portal/checkhomepage.js"), arguments, TextMatch::helpers());
    if (answer.isEmpty()) {
        report.add(page, Outcome::Unchecked, noAnswer);
        report.add(link, Outcome::Unchecked, noAnswer);
        co_return;
    }
    const int frameCount = answer.value(QStringLiteral("frameCount")).toInt();
    const QVariantList frames = answer.value(QStringLiteral("frames")).toList();
    report.add(page, Outcome::Found, withFrames(loaded(), frameCount), frameAddresses(frames));
    addSignedInLink(report, link, frameCount, frames);
}

// `frames` describes the first of the page's `frameCount` frames.
void PortalCheck::addSignedInLink(PortalReport& report, const QString& link, int frameCount,
                                  const QVariantList& frames) const
{
    const int frameNumber = m_words.signedInFrame;
    const auto holds = [&frames](qsizetype i, const QString& key) {
        return frames.at(i).toMap().value(key).toBool();
    };
    const auto framesWith = [&frames, &holds](const QString& key) {
        QList<int> numbers;
        for (qsizetype i = 0; i < frames.size(); ++i) {
            if (holds(i, key))
                numbers << int(i + 1);
        }
        return numbers;
    };
    const QList<int> holding = framesWith(QStringLiteral("holdsLink"));
    if (frameNumber == 0 ? !holding.isEmpty() : holding.contains(frameNumber)) {
        report.add(link, Outcome::Found,
                   QStringLiteral("在%1").arg(
                       frameName(frameNumber == 0 ? holding.constFirst() : frameNumber)));
    } else if (!framesWith(QStringLiteral("offersSignIn")).isEmpty()) {
        report.add(link, Outcome::Unchecked, notSignedIn);
    } else if (frameNumber > frameCount) {
        report.add(link, Outcome::Missing, QStringLiteral("首页只有 %1 个框架").arg(frameCount));
    } else if (frameNumber > frames.size()) {
        report.add(link, Outcome::Unchecked,
                   QStringLiteral("只看了前 %1 个框架").arg(frames.size()));
    } else if (frameNumber > 0 && !holds(frameNumber - 1, QStringLiteral("readable"))) {
        report.add(link, Outcome::Unchecked,
                   QStringLiteral("%1来自另一来源，无法读取").arg(frameName(frameNumber)));
    } else if (!holding.isEmpty()) {
        report.add(link, Outcome::Missing,
                   QStringLiteral("它在%1，不在%2")
                       .arg(frameName(holding.constFirst()), frameName(frameNumber)));
    } else {
        report.add(link, Outcome::Missing, QStringLiteral("没有找到；首页框架里的链接："),
                   framesLinkTexts(frames));
    }
}

// The login form is filled only in a top-level document of the login page's origin: boxes on a
// page that the address led away from would never be filled.
QCoro::Task<> PortalCheck::checkLoginPage(PortalReport& report)
{
    const QUrl login = m_settings.portalLoginUrl();
    const QString page = QStringLiteral("登录页 %1").arg(login.toString());
    if (const QString why = m_loginPageWithheld ? m_loginPageWithheld() : QString();
        !why.isEmpty()) {
        report.add(page, Outcome::Unchecked, QStringLiteral("没有打开：") + why);
        addLoginBoxes(report, QStringLiteral("没有打开登录页"));
        co_return;
    }
    if (const QString error = co_await open(login); !error.isEmpty()) {
        report.add(page, Outcome::Missing, error);
        addLoginBoxes(report, QStringLiteral("登录页没有载入"));
        co_return;
    }
    const QJsonArray arguments = {m_words.userNameFieldId, m_words.passwordFieldId,
                                  m_words.loginButtonId,   m_words.codeFieldName,
                                  maxCandidates,           readTextLength};
    const QVariantMap answer =
        co_await read(QStringLiteral(":/portal/checkloginpage.js"), arguments);
    if (answer.isEmpty()) {
        report.add(page, Outcome::Unchecked, noAnswer);
        addLoginBoxes(report, noAnswer);
        co_return;
    }
    const QUrl shown = m_page->url();
    if (!WebAddress::isSameOrigin(shown, login)) {
        report.add(page, Outcome::Missing,
                   QStringLiteral("转到了另一来源 %1，ombrix 只在登录页的来源里填写")
                       .arg(WebAddress::originOf(shown)));
        addLoginBoxes(report, QStringLiteral("不在登录页的来源里"));
        co_return;
    }
    report.add(page, Outcome::Found, loaded());
    addLoginBoxes(report, {}, answer);
}

// The code box counts only where the portal asks for a code. A page's inputs are listed once,
// under the first box missing.
void PortalCheck::addLoginBoxes(PortalReport& report, const QString& uncheckedWhy,
                                const QVariantMap& answer) const
{
    struct Box {
        QString what;
        QString key;
    };
    QList<Box> boxes = {
        {QStringLiteral("用户名框（id 为 %1）").arg(quoted(m_words.userNameFieldId)),
         QStringLiteral("userName")},
        {QStringLiteral("密码框（id 为 %1）").arg(quoted(m_words.passwordFieldId)),
         QStringLiteral("password")},
        {QStringLiteral("登录按钮（id 为 %1）").arg(quoted(m_words.loginButtonId)),
         QStringLiteral("button")},
    };
    if (m_settings.needsVerificationCode()) {
        boxes.append({QStringLiteral("验证码框（name 为 %1）").arg(quoted(m_words.codeFieldName)),
                      QStringLiteral("code")});
    }
    const QVariantMap found = answer.value(QStringLiteral("found")).toMap();
    bool inputsListed = false;
    for (const Box& box : boxes) {
        if (!uncheckedWhy.isEmpty()) {
            report.add(box.what, Outcome::Unchecked, uncheckedWhy);
        } else if (found.value(box.key).toBool()) {
            report.add(box.what, Outcome::Found);
        } else if (!std::exchange(inputsListed, true)) {
            report.add(box.what, Outcome::Missing, QStringLiteral("没有找到；页面上的输入框："),
                       inputLines(answer.value(QStringLiteral("inputs")).toList()));
        } else {
            report.add(box.what, Outcome::Missing, QStringLiteral("没有找到（输入框见上）"));
        }
    }
}

QCoro::Task<> PortalCheck::checkLesson(PortalReport& report)
{
    if (m_lessonUrl.isEmpty() || isLoginPage(m_lessonUrl)) {
        report.add(QStringLiteral("课程页"), Outcome::Unchecked,
                   m_lessonUrl.isEmpty() ? QStringLiteral("没有给出课程")
                                         : QStringLiteral("给出的是登录页，不是课程"));
        co_return;
    }
    const QString page = QStringLiteral("课程页 %1").arg(m_lessonUrl.toString());
    if (const QString error = co_await open(m_lessonUrl); !error.isEmpty()) {
        report.add(page, Outcome::Missing, error);
        report.add(nextChapterLink(), Outcome::Unchecked, QStringLiteral("课程页没有载入"));
        co_return;
    }
    if (isLoginPage(m_page->url())) {
        report.add(page, Outcome::Unchecked, loaded() + QStringLiteral("：") + notSignedIn);
        report.add(nextChapterLink(), Outcome::Unchecked, notSignedIn);
        co_return;
    }
    const QJsonArray arguments = {m_words.lessonFrame, m_words.nextChapterText,
                                  QJsonArray::fromStringList(prompts()), maxCandidates,
                                  readTextLength};
    const QVariantMap answer = co_await read(QStringLiteral(":/portal/checklessonpage.js"),
                                             arguments, TextMatch::helpers());
    if (answer.isEmpty()) {
        report.add(page, Outcome::Unchecked, noAnswer);
        report.add(nextChapterLink(), Outcome::Unchecked, noAnswer);
        co_return;
    }
    addLesson(report, page, answer);
}

// Prompts show only at times: one that does not show now is told, never counted as missing.
void PortalCheck::addLesson(PortalReport& report, const QString& page,
                            const QVariantMap& answer) const
{
    const int frameNumber = m_words.lessonFrame;
    const int frameCount = answer.value(QStringLiteral("frameCount")).toInt();
    report.add(page, Outcome::Found, withFrames(loaded(), frameCount));
    const QString link = nextChapterLink();
    if (frameNumber > 0) {
        const QString frame = QStringLiteral("课程框架（%1）").arg(frameName(frameNumber));
        if (frameNumber > frameCount) {
            report.add(frame, Outcome::Missing,
                       QStringLiteral("课程页只有 %1 个框架").arg(frameCount));
            report.add(link, Outcome::Unchecked, QStringLiteral("没有课程框架；页面本身的链接："),
                       linkTexts(answer.value(QStringLiteral("linkTexts")).toList()));
            return;
        }
        report.add(frame, Outcome::Found);
    }
    if (!answer.value(QStringLiteral("readable")).toBool()) {
        report.add(link, Outcome::Unchecked, QStringLiteral("课程来自另一来源，无法读取"));
        return;
    }
    if (answer.value(QStringLiteral("holdsLink")).toBool()) {
        report.add(link, Outcome::Found);
    } else {
        report.add(link, Outcome::Missing, QStringLiteral("没有找到；课程里的链接："),
                   linkTexts(answer.value(QStringLiteral("linkTexts")).toList()));
    }
    const QVariantList shown = answer.value(QStringLiteral("promptsShown")).toList();
    const QStringList texts = prompts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString prompt = QStringLiteral("提示%1").arg(quoted(texts.at(i)));
        if (shown.value(i).toBool())
            report.add(prompt, Outcome::Found, QStringLiteral("现在显示"));
        else
            report.add(prompt, Outcome::Unchecked,
                       QStringLiteral("现在没有显示（门户只在某些时候显示）"));
    }
}

// The portal sends a visitor who is not signed in to its login page.
bool PortalCheck::isLoginPage(const QUrl& url) const
{
    const QUrl login = m_settings.portalLoginUrl();
    return WebAddress::isSameOrigin(url, login) && url.path() == login.path();
}

QString PortalCheck::loaded() const
{
    if (m_page->url() == m_page->requestedUrl())
        return QStringLiteral("已载入");
    return QStringLiteral("已载入（转到了 %1）").arg(m_page->url().toString());
}

QString PortalCheck::nextChapterLink() const
{
    return QStringLiteral("下一章节链接%1").arg(quoted(m_words.nextChapterText));
}

QStringList PortalCheck::prompts() const
{
    return {m_words.restartPromptText, m_words.continuePromptText};
}

QCoro::Task<QString> PortalCheck::open(QUrl url)
{
    if (!WebAddress::isWebAddress(url))
        co_return QStringLiteral("没有网址，或不是 http、https 网址");
    delete m_page;
    m_page = new BrowserPage(m_profile, this);
    m_page->setSilent(true, BrowserPage::SilentAnswers::Cancel);
    m_loadEnded = false;
    m_loadError.clear();
    connect(m_page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                switch (info.status()) {
                case QWebEngineLoadingInfo::LoadStartedStatus:
                    break;
                case QWebEngineLoadingInfo::LoadSucceededStatus:
                    m_loadEnded = true;
                    break;
                case QWebEngineLoadingInfo::LoadStoppedStatus:
                case QWebEngineLoadingInfo::LoadFailedStatus:
                    if (info.errorCode() != abortedLoad)
                        m_loadError = loadError(info);
                    // A load left for another ends with that one.
                    m_loadEnded = info.errorCode() != abortedLoad || !m_page->isLoading();
                    break;
                }
            });
    m_page->load(url);
    const QDeadlineTimer deadline(m_loadBound);
    while (!m_loadEnded) {
        if (deadline.hasExpired()) {
            co_return QStringLiteral("%1 秒内没有载入")
                .arg(std::chrono::duration_cast<std::chrono::seconds>(m_loadBound).count());
        }
        co_await delay(pollInterval, this);
    }
    co_return m_loadError;
}

// A page's frames may finish after the page: a read that says the page has not settled is made
// again, until the load bound has passed.
QCoro::Task<QVariantMap> PortalCheck::read(QString resource, QJsonArray arguments,
                                           QStringList helpers)
{
    const QDeadlineTimer deadline(m_loadBound);
    for (;;) {
        const QVariantMap answer =
            (co_await PageScript::call(m_page, resource, arguments, helpers)).toMap();
        if (answer.value(QStringLiteral("settled")).toBool() || deadline.hasExpired())
            co_return answer;
        co_await delay(pollInterval, this);
    }
}
