#include "settingsdialog.h"

#include "messagebox.h"
#include "objectnames.h"
#include "session/phonenotifier.h"
#include "settings/settingkey.h"
#include "settings/settingstable.h"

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

QLabel* problemLabel(const QString& objectName)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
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
    for (const SettingKey& key : SettingsTable::keys()) {
        if (key.page != SettingKey::Page::General)
            continue;
        if (key.type == SettingKey::Type::Switch)
            addSwitch(form, key);
        else if (key.name == QLatin1String(SettingsTable::noticeUrl))
            addNoticeUrl(form, key);
        else
            addField(form, key);
    }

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

// A field shows what the file holds: the wrong text when it was rejected, else the value in use.
QLineEdit* SettingsDialog::addField(QFormLayout* form, const SettingKey& key, QWidget* beside)
{
    const QString name = QLatin1String(key.name);
    auto* edit =
        new QLineEdit(m_settings.rejectedText(name).value_or(key.textOf(m_settings.value(name))));
    edit->setObjectName(ObjectNames::settingEdit(key.name));
    auto* label = new QLabel(key.label);
    label->setBuddy(edit);
    QLabel* problem = problemLabel(ObjectNames::settingProblem(key.name));
    if (beside) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(beside);
        form->addRow(label, row);
    } else {
        form->addRow(label, edit);
    }
    form->addRow(QString(), problem);
    m_fields.append({&key, edit, problem});
    connect(edit, &QLineEdit::textChanged, this, &SettingsDialog::checkAll);
    return edit;
}

void SettingsDialog::addSwitch(QFormLayout* form, const SettingKey& key)
{
    auto* box = new QCheckBox(key.label);
    box->setObjectName(ObjectNames::settingSwitch(key.name));
    box->setChecked(m_settings.value(QLatin1String(key.name)).toBool());
    form->addRow(QString(), box);
    m_switches.append({&key, box});
}

// The test notice says under the field whether the server took it.
void SettingsDialog::addNoticeUrl(QFormLayout* form, const SettingKey& key)
{
    m_sendTestNotice = ObjectNames::named(new QPushButton(QStringLiteral("发送测试通知(&T)")),
                                          ObjectNames::sendTestNotice);
    m_sendTestNotice->setAutoDefault(false);
    connect(m_sendTestNotice, &QPushButton::clicked, this, &SettingsDialog::sendTestNotice);
    m_noticeUrl = addField(form, key, m_sendTestNotice);
    m_noticeUrl->setPlaceholderText(QStringLiteral("留空则不发送；可用 {title} 和 {text}"));
    m_testNoticeResult = ObjectNames::named(new QLabel, ObjectNames::testNoticeResult);
    m_testNoticeResult->setWordWrap(true);
    m_testNoticeResult->hide();
    form->addRow(QString(), m_testNoticeResult);
}

void SettingsDialog::sendTestNotice()
{
    const QUrl address = typedNoticeUrl();
    if (address.isEmpty())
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
    m_testNotifier->setAddress(address);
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
        const QString problem = field.key->problemWith(field.edit->text());
        field.problem->setText(problem);
        field.problem->setVisible(!problem.isEmpty());
        field.edit->setAccessibleDescription(problem);
        allRight = allRight && problem.isEmpty();
    }
    m_ok->setEnabled(allRight);
    m_sendTestNotice->setEnabled(!typedNoticeUrl().isEmpty());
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

QUrl SettingsDialog::typedNoticeUrl() const
{
    return SettingsTable::key(SettingsTable::noticeUrl)
        .valueFrom(m_noticeUrl->text())
        .value_or(QUrl())
        .toUrl();
}

// Only once every field is right: the values the dialog does not edit are kept as they are in
// use, and a rejected text they had is dropped.
PortalSettings SettingsDialog::typedSettings() const
{
    PortalSettings typed;
    for (const SettingKey& key : SettingsTable::keys()) {
        const QString name = QLatin1String(key.name);
        typed.setValue(name, m_settings.value(name));
    }
    for (const Field& field : m_fields)
        typed.setValue(QLatin1String(field.key->name), *field.key->valueFrom(field.edit->text()));
    for (const Switch& option : m_switches)
        typed.setValue(QLatin1String(option.key->name), option.box->isChecked());
    typed.setWatchIntervalMs(m_settings.watchIntervalMs());
    return typed;
}
