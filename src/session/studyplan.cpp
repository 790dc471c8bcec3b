#include "studyplan.h"

#include "browser/webaddress.h"
#include "files/privatefile.h"
#include "files/storednames.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <utility>
#include <variant>

namespace
{

using LessonState = StudyPlan::LessonState;

const QString lessonsKey = QStringLiteral("lessons");
const QString titleKey = QStringLiteral("title");
const QString addressKey = QStringLiteral("address");
const QString stateKey = QStringLiteral("state");

// The lesson the JSON value describes, or the reason it describes none.
std::variant<StudyPlan::Lesson, QString> lessonOf(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue title = object.value(titleKey);
    const QJsonValue address = object.value(addressKey);
    const std::optional<LessonState> state =
        StoredNames::valueNamed<LessonState>(object.value(stateKey).toString());
    if (!(title.isString() || title.isUndefined()) || !address.isString())
        return QStringLiteral("不是一门课程");
    const QUrl url = WebAddress::fromText(address.toString());
    if (url.isEmpty())
        return QStringLiteral("地址不是网址");
    if (!state)
        return QStringLiteral("状态无法识别");
    return StudyPlan::Lesson{title.toString(), url, *state};
}

QByteArray fileOf(const QList<StudyPlan::Lesson>& lessons)
{
    QJsonArray array;
    for (const StudyPlan::Lesson& lesson : lessons) {
        array.append(QJsonObject{{titleKey, lesson.title},
                                 {addressKey, lesson.address.toString(QUrl::FullyEncoded)},
                                 {stateKey, StoredNames::nameOf(lesson.state)}});
    }
    return QJsonDocument(QJsonObject{{lessonsKey, array}}).toJson();
}

// A lesson's state changes after it is added, and "not-started" is the longest name a state has:
// a plan that fits with every lesson not started fits whatever its lessons' states become.
bool fitsTheFile(QList<StudyPlan::Lesson> lessons)
{
    for (StudyPlan::Lesson& lesson : lessons)
        lesson.state = LessonState::NotStarted;
    return fileOf(lessons).size() <= StudyPlan::longestFile;
}

} // namespace

StudyPlan::StudyPlan(const QString& stateFolder, QObject* parent)
    : QObject(parent), m_filePath(QDir(stateFolder).filePath(QStringLiteral("plan.json")))
{
    read();
}

// Nothing of a file that reads only in part is taken: a plan missing a lesson, or one opening an
// address it should not, would be studied without the user seeing it.
void StudyPlan::read()
{
    const QFileInfo file(m_filePath);
    if (!file.exists() && !file.isSymLink())
        return;
    const std::optional<QByteArray> bytes = PrivateFile::read(m_filePath, longestFile);
    if (!bytes) {
        m_damage = QStringLiteral("文件无法读取（不是本用户的普通文件，或大于 1 MB）");
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    const QJsonValue lessons = document.object().value(lessonsKey);
    if (error.error != QJsonParseError::NoError) {
        m_damage = QStringLiteral("不是 JSON：%1").arg(error.errorString());
        return;
    }
    if (!lessons.isArray()) {
        m_damage = QStringLiteral("没有课程列表");
        return;
    }
    for (const QJsonValue& value : lessons.toArray()) {
        const std::variant<Lesson, QString> lesson = lessonOf(value);
        const auto* problem = std::get_if<QString>(&lesson);
        if (!problem && indexOf(std::get<Lesson>(lesson).address) < 0) {
            m_lessons.append(std::get<Lesson>(lesson));
            continue;
        }
        m_damage = QStringLiteral("第 %1 门课程%2")
                       .arg(m_lessons.size() + 1)
                       .arg(problem ? *problem : QStringLiteral("重复"));
        m_lessons.clear();
        return;
    }
}

QString StudyPlan::add(const QString& title, const QUrl& address)
{
    if (isDamaged())
        return QStringLiteral("学习计划文件已损坏，未能读取：%1").arg(m_damage);
    if (!WebAddress::isWebAddress(address))
        return QStringLiteral("当前页面的地址不是网址，不能加入学习计划。");
    if (indexOf(address) >= 0)
        return QStringLiteral("这门课程已在学习计划中。");
    QList<Lesson> lessons = m_lessons;
    lessons.append(Lesson{title, address, LessonState::NotStarted});
    // What is written must read back: the file is read only up to its limit.
    if (!fitsTheFile(lessons))
        return QStringLiteral("学习计划已满（文件不能大于 1 MB），不能加入这门课程。");
    m_lessons = lessons;
    write();
    return {};
}

void StudyPlan::move(int from, int to)
{
    if (isDamaged() || from == to || from < 0 || to < 0 || from >= m_lessons.size() ||
        to >= m_lessons.size())
        return;
    m_lessons.move(from, to);
    write();
}

void StudyPlan::remove(int index)
{
    if (isDamaged() || index < 0 || index >= m_lessons.size())
        return;
    m_lessons.removeAt(index);
    write();
}

void StudyPlan::setState(int index, LessonState state)
{
    if (isDamaged() || index < 0 || index >= m_lessons.size() || m_lessons.at(index).state == state)
        return;
    m_lessons[index].state = state;
    write();
}

int StudyPlan::indexOf(const QUrl& address) const
{
    for (int index = 0; index < m_lessons.size(); ++index) {
        if (m_lessons.at(index).address == address)
            return index;
    }
    return -1;
}

int StudyPlan::firstUnfinished() const
{
    for (int index = 0; index < m_lessons.size(); ++index) {
        if (m_lessons.at(index).state != LessonState::Finished)
            return index;
    }
    return -1;
}

void StudyPlan::startAfresh()
{
    if (!isDamaged())
        return;
    m_damage.clear();
    m_lessons.clear();
    emit changed();
}

// The plan in memory is what the user sees and what the study goes by, written or not: a failed
// write is told once and tried again at the next change.
void StudyPlan::write()
{
    const QString problem = PrivateFile::write(m_filePath, fileOf(m_lessons));
    if (m_failures.begins(!problem.isEmpty()))
        emit writingFailed(problem);
    emit changed();
}
