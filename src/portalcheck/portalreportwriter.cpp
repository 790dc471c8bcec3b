#include "portalreportwriter.h"

#include "browser/webaddress.h"
#include "portal/checkreading.h"
#include "settings/settingstable.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace
{

using Outcome = PortalReport::Outcome;

// The report shows this many characters of each text a page gave.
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

// That the page has loaded, and where it went if not to the address asked for.
QString loaded(const PortalFacts::Visit& visit)
{
    if (visit.shown == visit.requested)
        return QStringLiteral("已载入");
    return QStringLiteral("已载入（转到了 %1）").arg(visit.shown.toString());
}

QString withFrames(const QString& loaded, qsizetype frameCount)
{
    return QStringLiteral("%1，%2 个框架").arg(loaded).arg(frameCount);
}

const QString notSignedIn = QStringLiteral("未登录（登录后才能检查）");
const QString noAnswer = QStringLiteral("页面没有回答");

QStringList frameAddresses(const QList<HomePageCheck::Frame>& frames)
{
    QStringList addresses;
    for (qsizetype i = 0; i < frames.size(); ++i)
        addresses << QStringLiteral("框架 %1：%2").arg(i + 1).arg(frames.at(i).address);
    return addresses;
}

// The lines to pick from, or what says there is nothing to pick.
QStringList orNone(const QStringList& lines, const QString& none)
{
    return lines.isEmpty() ? QStringList{none} : lines;
}

const QString noLinks = QStringLiteral("（没有链接）");

QStringList linkTexts(const QStringList& texts)
{
    QStringList shown;
    for (const QString& text : texts)
        shown << quoted(shortened(text));
    return orNone(shown, noLinks);
}

// Each frame's link texts, after its number, up to as many in all as one frame gives.
QStringList framesLinkTexts(const QList<HomePageCheck::Frame>& frames)
{
    QStringList shown;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        for (const QString& text : frames.at(i).linkTexts)
            shown << QStringLiteral("框架 %1：%2").arg(i + 1).arg(quoted(shortened(text)));
    }
    return orNone(shown.mid(0, CheckReading::maxTexts), noLinks);
}

QStringList inputLines(const QList<LoginPageCheck::Input>& inputs)
{
    QStringList lines;
    for (const LoginPageCheck::Input& input : inputs) {
        lines << QStringLiteral("type=%1 id=%2 name=%3")
                     .arg(shortened(input.type), shortened(input.id), shortened(input.name));
    }
    return orNone(lines, QStringLiteral("（页面上没有输入框）"));
}

// How a setting of the login form or a control finds its element, for the item's name: a plain
// word is an id (the code box's a name), text:… a text, anything else a selector.
QString placeWords(const QString& setting, const QString& plainAttribute)
{
    static const QRegularExpression plainWord(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString place = setting.trimmed();
    if (plainWord.match(place).hasMatch())
        return QStringLiteral("%1 为 %2").arg(plainAttribute, quoted(place));
    if (place.startsWith(QLatin1String("text:")))
        return QStringLiteral("文字为 %1").arg(quoted(place.mid(5)));
    return QStringLiteral("选择器 %1").arg(quoted(place));
}

const QString invalidSelector = QStringLiteral("选择器无效：页面无法解析它，ombrix 什么也找不到");

// In the order of the settings' table, which is the settings dialog's.
void sortByKey(QList<CheckProposal>& proposals)
{
    const auto rank = [](const QString& key) {
        const auto& keys = SettingsTable::keys();
        return std::find_if(keys.begin(), keys.end(),
                            [&key](const SettingKey& k) { return key == QLatin1String(k.name); }) -
               keys.begin();
    };
    std::stable_sort(proposals.begin(), proposals.end(),
                     [&rank](const CheckProposal& a, const CheckProposal& b) {
                         return rank(a.key) < rank(b.key);
                     });
}

} // namespace

PortalReportWriter::PortalReportWriter(PortalWords words, bool needsVerificationCode)
    : m_words(std::move(words)), m_needsVerificationCode(needsVerificationCode)
{
}

PortalReport PortalReportWriter::report(const PortalFacts& facts) const
{
    PortalReport report;
    addHomePage(report, facts);
    addLoginPage(report, facts);
    addLessonPage(report, facts);
    sortByKey(report.proposals);
    return report;
}

// Whether the user is signed in shows only by the link itself: without it, a page that offers a
// way to sign in means nobody is, and a frame that cannot be read tells nothing.
void PortalReportWriter::addHomePage(PortalReport& report, const PortalFacts& facts) const
{
    const PortalFacts::Visit& visit = facts.home;
    const QString page = QStringLiteral("首页 %1").arg(visit.address.toString());
    const QString link =
        QStringLiteral("已登录链接%1（%2）")
            .arg(quoted(m_words.signedInLinkText), frameName(m_words.signedInFrame));
    if (!visit.hasLoaded()) {
        report.add(page, Outcome::Missing, visit.failure);
        report.add(link, Outcome::Unchecked, QStringLiteral("首页没有载入"));
        return;
    }
    if (visit.atLoginPage) {
        report.add(page, Outcome::Found, loaded(visit));
        report.add(link, Outcome::Unchecked, notSignedIn);
        return;
    }
    if (!facts.homePage) {
        report.add(page, Outcome::Unchecked, noAnswer);
        report.add(link, Outcome::Unchecked, noAnswer);
        return;
    }
    report.add(page, Outcome::Found, withFrames(loaded(visit), facts.homePage->frameCount),
               frameAddresses(facts.homePage->frames));
    addSignedInLink(report, link, *facts.homePage);
    report.proposals << facts.homePage->proposals;
}

// The answer describes the first of the page's frames.
void PortalReportWriter::addSignedInLink(PortalReport& report, const QString& link,
                                         const HomePageCheck::Answer& answer) const
{
    const int frameNumber = m_words.signedInFrame;
    const QList<HomePageCheck::Frame>& frames = answer.frames;
    const auto framesWith = [&frames](bool HomePageCheck::Frame::*fact) {
        QList<int> numbers;
        for (qsizetype i = 0; i < frames.size(); ++i) {
            if (frames.at(i).*fact)
                numbers << int(i + 1);
        }
        return numbers;
    };
    const QList<int> holding = framesWith(&HomePageCheck::Frame::holdsLink);
    if (frameNumber == 0 ? !holding.isEmpty() : holding.contains(frameNumber)) {
        report.add(link, Outcome::Found,
                   QStringLiteral("在%1").arg(
                       frameName(frameNumber == 0 ? holding.constFirst() : frameNumber)));
    } else if (!framesWith(&HomePageCheck::Frame::offersSignIn).isEmpty()) {
        report.add(link, Outcome::Unchecked, notSignedIn);
    } else if (frameNumber > answer.frameCount) {
        report.add(link, Outcome::Missing,
                   QStringLiteral("首页只有 %1 个框架").arg(answer.frameCount));
    } else if (frameNumber > frames.size()) {
        report.add(link, Outcome::Unchecked,
                   QStringLiteral("只看了前 %1 个框架").arg(frames.size()));
    } else if (frameNumber > 0 && !frames.at(frameNumber - 1).readable) {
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
void PortalReportWriter::addLoginPage(PortalReport& report, const PortalFacts& facts) const
{
    const PortalFacts::Visit& visit = facts.login;
    const QString page = QStringLiteral("登录页 %1").arg(visit.address.toString());
    if (!visit.opened) {
        report.add(page, Outcome::Unchecked,
                   QStringLiteral("没有打开：") + facts.loginPageWithheld);
        addLoginBoxes(report, QStringLiteral("没有打开登录页"));
        return;
    }
    if (!visit.hasLoaded()) {
        report.add(page, Outcome::Missing, visit.failure);
        addLoginBoxes(report, QStringLiteral("登录页没有载入"));
        return;
    }
    if (!facts.loginPage) {
        report.add(page, Outcome::Unchecked, noAnswer);
        addLoginBoxes(report, noAnswer);
        return;
    }
    if (!WebAddress::isSameOrigin(visit.shown, visit.address)) {
        report.add(page, Outcome::Missing,
                   QStringLiteral("转到了另一来源 %1，ombrix 只在登录页的来源里填写")
                       .arg(WebAddress::originOf(visit.shown)));
        addLoginBoxes(report, QStringLiteral("不在登录页的来源里"));
        return;
    }
    report.add(page, Outcome::Found, loaded(visit));
    addLoginBoxes(report, {}, *facts.loginPage);
    report.proposals << facts.loginPage->proposals;
}

// A page's inputs are listed once, under the first box missing.
void PortalReportWriter::addLoginBoxes(PortalReport& report, const QString& uncheckedWhy,
                                       const LoginPageCheck::Answer& answer) const
{
    struct Box {
        QString what;
        PlaceFinding finding;
    };
    const QString id = QStringLiteral("id");
    QList<Box> boxes = {
        {QStringLiteral("用户名框（%1）").arg(placeWords(m_words.userNameFieldId, id)),
         answer.userNameBox},
        {QStringLiteral("密码框（%1）").arg(placeWords(m_words.passwordFieldId, id)),
         answer.passwordBox},
        {QStringLiteral("登录按钮（%1）").arg(placeWords(m_words.loginButtonId, id)),
         answer.loginButton},
    };
    if (m_needsVerificationCode) {
        boxes.append({QStringLiteral("验证码框（%1）")
                          .arg(placeWords(m_words.codeFieldName, QStringLiteral("name"))),
                      answer.codeBox});
    }
    bool inputsListed = false;
    for (const Box& box : boxes) {
        if (!uncheckedWhy.isEmpty()) {
            report.add(box.what, Outcome::Unchecked, uncheckedWhy);
        } else if (box.finding == PlaceFinding::Found) {
            report.add(box.what, Outcome::Found);
        } else if (box.finding == PlaceFinding::Invalid) {
            report.add(box.what, Outcome::Missing, invalidSelector);
        } else if (!std::exchange(inputsListed, true)) {
            report.add(box.what, Outcome::Missing, QStringLiteral("没有找到；页面上的输入框："),
                       inputLines(answer.inputs));
        } else {
            report.add(box.what, Outcome::Missing, QStringLiteral("没有找到（输入框见上）"));
        }
    }
}

void PortalReportWriter::addLessonPage(PortalReport& report, const PortalFacts& facts) const
{
    const PortalFacts::Visit& visit = facts.lesson;
    if (!visit.opened) {
        report.add(QStringLiteral("课程页"), Outcome::Unchecked,
                   visit.address.isEmpty() ? QStringLiteral("没有给出课程")
                                           : QStringLiteral("给出的是登录页，不是课程"));
        return;
    }
    const QString page = QStringLiteral("课程页 %1").arg(visit.address.toString());
    if (!visit.hasLoaded()) {
        report.add(page, Outcome::Missing, visit.failure);
        report.add(nextChapterLink(), Outcome::Unchecked, QStringLiteral("课程页没有载入"));
        return;
    }
    if (visit.atLoginPage) {
        report.add(page, Outcome::Unchecked, loaded(visit) + QStringLiteral("：") + notSignedIn);
        report.add(nextChapterLink(), Outcome::Unchecked, notSignedIn);
        return;
    }
    if (!facts.lessonPage) {
        report.add(page, Outcome::Unchecked, noAnswer);
        report.add(nextChapterLink(), Outcome::Unchecked, noAnswer);
        return;
    }
    addLesson(report, page, visit, *facts.lessonPage);
}

// Prompts show only at times: one that does not show now is told, never counted as missing.
void PortalReportWriter::addLesson(PortalReport& report, const QString& page,
                                   const PortalFacts::Visit& visit,
                                   const LessonPageCheck::Answer& answer) const
{
    const int frameNumber = m_words.lessonFrame;
    report.add(page, Outcome::Found, withFrames(loaded(visit), answer.frameCount));
    report.proposals << answer.proposals;
    const QString link = nextChapterLink();
    if (frameNumber > 0) {
        const QString frame = QStringLiteral("课程框架（%1）").arg(frameName(frameNumber));
        if (frameNumber > answer.frameCount) {
            report.add(frame, Outcome::Missing,
                       QStringLiteral("课程页只有 %1 个框架").arg(answer.frameCount));
            report.add(link, Outcome::Unchecked, QStringLiteral("没有课程框架；页面本身的链接："),
                       linkTexts(answer.linkTexts));
            return;
        }
        report.add(frame, Outcome::Found);
    }
    if (!answer.readable) {
        report.add(link, Outcome::Unchecked, QStringLiteral("课程来自另一来源，无法读取"));
        return;
    }
    switch (answer.nextChapter) {
    case PlaceFinding::Found:
        report.add(link, Outcome::Found);
        break;
    case PlaceFinding::Invalid:
        report.add(link, Outcome::Missing, invalidSelector);
        break;
    case PlaceFinding::NoFrame:
        report.add(link, Outcome::Missing,
                   QStringLiteral("课程页只有 %1 个框架").arg(answer.frameCount));
        break;
    case PlaceFinding::Unreadable:
        report.add(link, Outcome::Unchecked,
                   QStringLiteral("%1来自另一来源，无法读取").arg(frameName(m_words.controlFrame)));
        break;
    case PlaceFinding::Missing:
        report.add(link, Outcome::Missing, QStringLiteral("没有找到；课程里的链接："),
                   linkTexts(answer.linkTexts));
        break;
    }
    const QList<std::pair<QString, bool>> prompts = {
        {m_words.restartPromptText, answer.showsRestartPrompt},
        {m_words.continuePromptText, answer.showsContinuePrompt}};
    for (const auto& [text, shown] : prompts) {
        const QString prompt = QStringLiteral("提示%1").arg(quoted(text));
        if (shown)
            report.add(prompt, Outcome::Found, QStringLiteral("现在显示"));
        else
            report.add(prompt, Outcome::Unchecked,
                       QStringLiteral("现在没有显示（门户只在某些时候显示）"));
    }
}

// The control set, else the link by its text.
QString PortalReportWriter::nextChapterLink() const
{
    if (m_words.nextChapterControl.isEmpty())
        return QStringLiteral("下一章节链接%1").arg(quoted(m_words.nextChapterText));
    const int frame = m_words.controlFrame;
    return QStringLiteral("下一章节控件（%1，%2）")
        .arg(placeWords(m_words.nextChapterControl, QStringLiteral("id")),
             frame == 0 ? QStringLiteral("页面本身") : frameName(frame));
}
