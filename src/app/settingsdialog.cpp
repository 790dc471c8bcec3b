#include "settingsdialog.h"

#include "browser/webaddress.h"
#include "messagebox.h"
#include "objectnames.h"
#include "session/phonenotifier.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace
{

QString addressProblem(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("请填写网址。");
    if (WebAddress::fromText(text).isEmpty())
        return QStringLiteral("应为以 http:// 或 https:// 开头、带主机名的网址。");
    return {};
}

QString minutesProblem(const QString& text)
{
    if (PortalSettings::minutesFrom(text))
        return {};
    return QStringLiteral("应为大于 0、不超过 %1 的分钟数，小数用小数点（例如 2.5）。")
        .arg(PortalSettings::maxStuckNoticeMinutes);
}

// The address is never quoted back: it may carry a private token.
QString noticeUrlProblem(const QString& text)
{
    if (PortalSettings::noticeUrlFrom(text))
        return {};
    return QStringLiteral("应为以 http:// 或 https:// 开头、带主机名的网址，或留空。");
}

// What the file holds for a key: the wrong text when it was rejected, else the value in use.
QString shownText(const PortalSettings& settings, const char* key, const QString& inUse)
{
    return settings.rejectedText(QLatin1String(key)).value_or(inUse);
}

QLabel* problemLabel(const char* objectName)
{
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(objectName));
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    label->hide();
    return label;
}

} // namespace

SettingsDialog::SettingsDialog(const PortalSettings& settings, QString filePath, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_filePath(std::move(filePath))
{
    setObjectName(QLatin1String(ObjectNames::settingsDialog));
    setWindowTitle(QStringLiteral("设置"));
    auto* form = new QFormLayout;
    m_homeUrl = addField(
        form, QStringLiteral("门户首页地址(&H)："), ObjectNames::homeUrlEdit,
        ObjectNames::homeUrlProblem,
        shownText(settings, PortalSettings::homeUrlKey, settings.portalHomeUrl().toString()),
        addressProblem);
    m_loginUrl = addField(
        form, QStringLiteral("登录页面地址(&L)："), ObjectNames::loginUrlEdit,
        ObjectNames::loginUrlProblem,
        shownText(settings, PortalSettings::loginUrlKey, settings.portalLoginUrl().toString()),
        addressProblem);
    m_stuckNoticeMinutes =
        addField(form, QStringLiteral("无进展提示前的分钟数(&M)："),
                 ObjectNames::stuckNoticeMinutesEdit, ObjectNames::stuckNoticeMinutesProblem,
                 shownText(settings, PortalSettings::stuckNoticeMinutesKey,
                           QString::number(settings.stuckNoticeMinutes())),
                 minutesProblem);
    m_resumeLastLesson =
        addCheckBox(form, QStringLiteral("登录后自动继续上次学习(&R)"),
                    ObjectNames::resumeLastLessonCheck, settings.resumeLastLesson());
    m_needsVerificationCode =
        addCheckBox(form, QStringLiteral("登录时需要输入验证码(&V)"),
                    ObjectNames::needsVerificationCodeCheck, settings.needsVerificationCode());
    addNoticeUrl(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto* fileLabel = new QLabel(QStringLiteral("设置文件：%1").arg(m_filePath));
    fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(fileLabel);
    layout->addWidget(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 80);

    checkAll();
    focusFirstProblem();
}

void SettingsDialog::accept()
{
    if (!checkAll())
        return;
    const PortalSettings settings = typedSettings();
    const QString error = settings.save(m_filePath);
    if (!error.isEmpty()) {
        MessageBox::show(this,
                         QStringLiteral("设置未能保存：%1\n\n设置文件：%2").arg(error, m_filePath));
        return;
    }
    emit saved(settings);
    QDialog::accept();
}

QLineEdit* SettingsDialog::addField(QFormLayout* form, const QString& caption, const char* editName,
                                    const char* problemName, const QString& text, Check check,
                                    QWidget* beside)
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(QLatin1String(editName));
    auto* label = new QLabel(caption);
    label->setBuddy(edit);
    QLabel* problem = problemLabel(problemName);
    if (beside) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(beside);
        form->addRow(label, row);
    } else {
        form->addRow(label, edit);
    }
    form->addRow(QString(), problem);
    m_fields.append({edit, problem, std::move(check)});
    connect(edit, &QLineEdit::textChanged, this, &SettingsDialog::checkAll);
    return edit;
}

QCheckBox* SettingsDialog::addCheckBox(QFormLayout* form, const QString& caption, const char* name,
                                       bool checked)
{
    auto* box = ObjectNames::named(new QCheckBox(caption), name);
    box->setChecked(checked);
    form->addRow(QString(), box);
    return box;
}

// The test notice says under the field whether the server took it.
void SettingsDialog::addNoticeUrl(QFormLayout* form)
{
    m_sendTestNotice = ObjectNames::named(new QPushButton(QStringLiteral("发送测试通知(&T)")),
                                          ObjectNames::sendTestNotice);
    m_sendTestNotice->setAutoDefault(false);
    connect(m_sendTestNotice, &QPushButton::clicked, this, &SettingsDialog::sendTestNotice);
    m_noticeUrl = addField(
        form, QStringLiteral("手机通知网址(&N)："), ObjectNames::noticeUrlEdit,
        ObjectNames::noticeUrlProblem,
        shownText(m_settings, PortalSettings::noticeUrlKey, m_settings.noticeUrl().toString()),
        noticeUrlProblem, m_sendTestNotice);
    m_noticeUrl->setPlaceholderText(QStringLiteral("留空则不发送；可用 {title} 和 {text}"));
    m_testNoticeResult = ObjectNames::named(new QLabel, ObjectNames::testNoticeResult);
    m_testNoticeResult->setWordWrap(true);
    // It quotes what the notice server answered, as written.
    m_testNoticeResult->setTextFormat(Qt::PlainText);
    m_testNoticeResult->hide();
    form->addRow(QString(), m_testNoticeResult);
}

void SettingsDialog::sendTestNotice()
{
    const std::optional<QUrl> address = PortalSettings::noticeUrlFrom(m_noticeUrl->text());
    if (!address || address->isEmpty())
        return;
    if (!m_testNotifier) {
        m_testNotifier = new PhoneNotifier({}, PhoneNotifier::defaultBound, this);
        connect(m_testNotifier, &PhoneNotifier::answered, this,
                [this](bool delivered, const QString& description) {
                    m_testNoticeResult->setText(
                        delivered ? QStringLiteral("测试通知已送达（%1）。").arg(description)
                                  : QStringLiteral("测试通知未能送达：%1。").arg(description));
                });
    }
    m_testNotifier->setAddress(*address);
    m_testNoticeResult->setText(QStringLiteral("正在发送测试通知……"));
    m_testNoticeResult->show();
    m_testNotifier->notify(QStringLiteral("ombrix 测试通知"),
                           QStringLiteral("这是一条测试通知：连续学习的提示会发到这里。"));
}

// Every field at once: OK depends on all of them.
bool SettingsDialog::checkAll()
{
    bool allRight = true;
    for (const Field& field : std::as_const(m_fields)) {
        const QString problem = field.check(field.edit->text());
        field.problem->setText(problem);
        field.problem->setVisible(!problem.isEmpty());
        field.edit->setAccessibleDescription(problem);
        allRight = allRight && problem.isEmpty();
    }
    m_ok->setEnabled(allRight);
    const std::optional<QUrl> noticeUrl = PortalSettings::noticeUrlFrom(m_noticeUrl->text());
    m_sendTestNotice->setEnabled(noticeUrl && !noticeUrl->isEmpty());
    return allRight;
}

void SettingsDialog::focusFirstProblem()
{
    for (const Field& field : std::as_const(m_fields)) {
        if (!field.problem->text().isEmpty()) {
            field.edit->setFocus();
            return;
        }
    }
    m_fields.constFirst().edit->setFocus();
}

PortalSettings SettingsDialog::typedSettings() const
{
    PortalSettings typed(WebAddress::fromText(m_homeUrl->text()),
                         WebAddress::fromText(m_loginUrl->text()),
                         PortalSettings::minutesFrom(m_stuckNoticeMinutes->text()).value());
    typed.setResumeLastLesson(m_resumeLastLesson->isChecked());
    typed.setSignInAgainLimit(m_settings.signInAgainLimit());
    typed.setWatchIntervalMs(m_settings.watchIntervalMs());
    typed.setNeedsVerificationCode(m_needsVerificationCode->isChecked());
    typed.setNoticeUrl(PortalSettings::noticeUrlFrom(m_noticeUrl->text()).value());
    return typed;
}
