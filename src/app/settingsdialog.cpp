#include "settingsdialog.h"

#include "messagebox.h"
#include "notices/phonenotifier.h"
#include "objectnames.h"
#include "settings/portaldescription.h"
#include "settings/settingkey.h"
#include "settings/settingstable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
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
    // Hidden explicitly, so that showing the page does not bring it up; checkAll shows it while
    // there is a problem to tell.
    label->hide();
    return label;
}

QPushButton* button(const QString& caption, const char* objectName)
{
    auto* button = ObjectNames::named(new QPushButton(caption), objectName);
    // Push buttons in a dialog are auto-default, and Enter could then press one of these; switched
    // off, they leave Enter to the button box.
    button->setAutoDefault(false);
    return button;
}

QString descriptionFilter()
{
    return QStringLiteral("门户描述 (*.json)");
}

} // namespace

SettingsDialog::SettingsDialog(const PortalSettings& settings, QString filePath, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_filePath(std::move(filePath))
{
    setObjectName(QLatin1String(ObjectNames::settingsDialog));
    setWindowTitle(QStringLiteral("设置"));
    m_pages = ObjectNames::named(new QTabWidget, ObjectNames::settingsPages);
    // Building the pages fills m_fields, general page first, which is also the order in which
    // focusFirstProblem looks for a problem.
    m_pages->addTab(generalPage(), QStringLiteral("常规"));
    m_pages->addTab(portalPage(), QStringLiteral("门户页面"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // checkAll enables and disables this button, so it has to be set before the first check.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto* fileLabel = new QLabel(QStringLiteral("设置文件：%1").arg(m_filePath));
    fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(fileLabel);
    layout->addWidget(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 80);

    // Connected only now because adding the first tab already emits currentChanged, when the
    // dialog has no layout to measure; the first fit is therefore called by hand.
    connect(m_pages, &QTabWidget::currentChanged, this, &SettingsDialog::fitCurrentPage);
    fitCurrentPage();
    checkAll();
    // Goes after checkAll, whose problem texts it reads. It may turn to the other page, which fits
    // the dialog again.
    focusFirstProblem();
}

void SettingsDialog::accept()
{
    // accept() is public and can be called without the OK button; typedSettings() needs every
    // field to hold a valid value.
    if (!checkAll())
        return;
    const PortalSettings settings = typedSettings();
    const QString error = settings.save(m_filePath);
    if (!error.isEmpty()) {
        MessageBox::show(this,
                         QStringLiteral("设置未能保存：%1\n\n设置文件：%2").arg(error, m_filePath));
        return;
    }
    // Sent once the file has been written and before the dialog closes, so a listener may rely on
    // the file.
    emit saved(settings);
    QDialog::accept();
}

QFormLayout* SettingsDialog::addRows(SettingKey::Page page)
{
    auto* form = new QFormLayout;
    for (const SettingKey& key : SettingsTable::keys()) {
        if (key.page != page)
            continue;
        if (key.type == SettingKey::Type::Switch)
            addSwitch(form, key);
        else if (key.type == SettingKey::Type::Choice)
            addChoice(form, key);
        else if (key.name == QLatin1String(SettingsTable::noticeUrl))
            addNoticeUrl(form, key);
        else
            addField(form, key);
    }
    return form;
}

QWidget* SettingsDialog::generalPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(addRows(SettingKey::Page::General));
    layout->addStretch();
    return page;
}

QWidget* SettingsDialog::portalPage()
{
    auto* about = new QLabel(
        QStringLiteral("程序按这些文字和位置在门户的页面中找到链接、提示和登录表单；id 和 name "
                       "不区分大小写。同一门户的同事可以用门户描述文件共享这些设置和两个地址。"));
    about->setWordWrap(true);

    auto* restore = button(QStringLiteral("恢复默认(&D)"), ObjectNames::restorePortalDefaults);
    // Covers the text fields of this page alone; the general page keeps what was typed.
    connect(restore, &QPushButton::clicked, this,
            [this] { restoreDefaults(SettingKey::Page::Portal); });
    auto* exportButton =
        button(QStringLiteral("导出门户描述(&E)…"), ObjectNames::exportPortalDescription);
    connect(exportButton, &QPushButton::clicked, this, &SettingsDialog::askWhereToExport);
    auto* importButton =
        button(QStringLiteral("导入门户描述(&I)…"), ObjectNames::importPortalDescription);
    connect(importButton, &QPushButton::clicked, this, &SettingsDialog::askWhatToImport);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restore);
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(importButton);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(about);
    layout->addLayout(addRows(SettingKey::Page::Portal));
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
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
    // A hint of the key's own takes the place beside the field, ahead of a widget handed in by the
    // caller.
    if (!key.hint.isEmpty()) {
        beside = new QLabel(key.hint);
        beside->setObjectName(ObjectNames::settingHint(key.name));
    }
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
    // The field keeps the key's address, not a copy, so the table's entries must outlive the
    // dialog.
    m_fields.append({&key, edit, problem});
    // Connected after the first text is in place. checkAll uses OK, the notice field and the test
    // button, which need not exist yet while the rows are being built.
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

// A choice the file held wrongly shows the one in use: the start-up message told the wrong one.
void SettingsDialog::addChoice(QFormLayout* form, const SettingKey& key)
{
    auto* box = new QComboBox;
    box->setObjectName(ObjectNames::settingChoice(key.name));
    for (const SettingKey::Choice& choice : key.choices)
        box->addItem(choice.caption, QString::fromLatin1(choice.name));
    box->setCurrentIndex(box->findData(m_settings.value(QLatin1String(key.name))));
    auto* label = new QLabel(key.label);
    label->setBuddy(box);
    form->addRow(label, box);
    m_choices.append({&key, box});
}

// The test notice says under the field whether the server took it.
void SettingsDialog::addNoticeUrl(QFormLayout* form, const SettingKey& key)
{
    // Made before the field, because addField places it in the field's row.
    m_sendTestNotice = button(QStringLiteral("发送测试通知(&T)"), ObjectNames::sendTestNotice);
    connect(m_sendTestNotice, &QPushButton::clicked, this, &SettingsDialog::sendTestNotice);
    m_noticeUrl = addField(form, key, m_sendTestNotice);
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
    // The address is taken from the field and not from the saved settings, so it can be tried
    // before OK is pressed.
    const QUrl address = typedNoticeUrl();
    if (address.isEmpty())
        return;
    // Made at the first test and kept for later ones, so the answer is connected once and a
    // further test does not report twice.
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
    // The waiting text is set before the notice is sent, so that it cannot overwrite an answer
    // that comes at once.
    m_testNoticeResult->setText(QStringLiteral("正在发送测试通知……"));
    m_testNoticeResult->show();
    m_testNotifier->notify(QStringLiteral("ombrix 测试通知"),
                           QStringLiteral("这是一条测试通知：连续学习的提示会发到这里。"));
}

void SettingsDialog::restoreDefaults(SettingKey::Page page)
{
    for (const Field& field : std::as_const(m_fields)) {
        if (field.key->page == page)
            field.edit->setText(field.key->textOf(field.key->fallback));
    }
    for (const Choice& choice : std::as_const(m_choices)) {
        if (choice.key->page == page)
            choice.box->setCurrentIndex(choice.box->findData(choice.key->fallback));
    }
}

void SettingsDialog::askWhereToExport()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("导出门户描述"),
        QDir::home().filePath(QStringLiteral("门户描述.json")), descriptionFilter());
    // The path is empty when the user cancels the file box.
    if (!path.isEmpty())
        exportTo(path);
}

void SettingsDialog::askWhatToImport()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("导入门户描述"),
                                                      QDir::homePath(), descriptionFilter());
    if (!path.isEmpty())
        importFrom(path);
}

// A message's first line is the program's own: a text from the file below it is never taken for
// mark-up.
bool SettingsDialog::exportTo(const QString& path)
{
    const PortalDescription::Typed typed = PortalDescription::fromTexts(typedTexts());
    if (!typed.wrongKey.isEmpty()) {
        MessageBox::show(
            this, QStringLiteral("门户描述未能导出：\n请先改正设置 %1。").arg(typed.wrongKey));
        focus(fieldOf(typed.wrongKey));
        return false;
    }
    if (const QString error = typed.description.write(path); !error.isEmpty()) {
        MessageBox::show(this,
                         QStringLiteral("门户描述未能导出：\n%1\n\n文件：%2").arg(error, path));
        return false;
    }
    return true;
}

bool SettingsDialog::importFrom(const QString& path)
{
    const PortalDescription description = PortalDescription::read(path);
    if (const QString problem = description.problem(); !problem.isEmpty()) {
        MessageBox::show(this,
                         QStringLiteral("门户描述未能导入：\n%1\n\n文件：%2").arg(problem, path));
        return false;
    }
    const QList<PortalDescription::Change> changes = description.changesTo(typedTexts());
    if (changes.isEmpty()) {
        MessageBox::show(this, QStringLiteral("门户描述与填写的设置相同，没有要改的。"));
        return false;
    }
    if (!MessageBox::confirm(this, QStringLiteral("导入门户描述"),
                             QStringLiteral("导入后，以下设置将改变（按“确定”保存）：\n") +
                                 PortalDescription::preview(changes),
                             QStringLiteral("导入")))
        return false;
    for (const PortalDescription::Change& change : changes)
        setTypedText(change.key, change.text);
    return true;
}

PortalDescription::Texts SettingsDialog::typedTexts() const
{
    return [this](const QString& key) { return typedText(key); };
}

QString SettingsDialog::typedText(const QString& key) const
{
    for (const Choice& choice : m_choices) {
        if (key == QLatin1String(choice.key->name))
            return choice.box->currentData().toString();
    }
    return fieldOf(key).edit->text();
}

// A description's text was checked as it was read: it names one of the choices.
void SettingsDialog::setTypedText(const QString& key, const QString& text)
{
    for (const Choice& choice : std::as_const(m_choices)) {
        if (key == QLatin1String(choice.key->name)) {
            choice.box->setCurrentIndex(
                choice.box->findData(choice.key->valueFrom(text).value_or(choice.key->fallback)));
            return;
        }
    }
    fieldOf(key).edit->setText(text);
}

const SettingsDialog::Field& SettingsDialog::fieldOf(const QString& key) const
{
    const auto found = std::find_if(m_fields.cbegin(), m_fields.cend(), [&](const Field& field) {
        return key == QLatin1String(field.key->name);
    });
    // Callers must pass the key of a text field: a switch's key is not found here, and the
    // assertion is there only in debug builds.
    Q_ASSERT_X(found != m_fields.cend(), "SettingsDialog::fieldOf", "not a field of the dialog");
    return *found;
}

// Every field at once: OK depends on all of them.
bool SettingsDialog::checkAll()
{
    bool allRight = true;
    // The loop does not stop at the first problem, since each label has to be brought up to date,
    // also to clear one that has been put right.
    for (const Field& field : std::as_const(m_fields)) {
        const QString problem = field.key->problemWith(field.edit->text());
        field.problem->setText(problem);
        field.problem->setVisible(!problem.isEmpty());
        // Lets a screen reader tell the problem along with the field, not only the red label under
        // it.
        field.edit->setAccessibleDescription(problem);
        allRight = allRight && problem.isEmpty();
    }
    m_ok->setEnabled(allRight);
    // Depends on the notice address alone, so a test can be sent while another field is still
    // wrong.
    m_sendTestNotice->setEnabled(!typedNoticeUrl().isEmpty());
    return allRight;
}

void SettingsDialog::focusFirstProblem()
{
    for (const Field& field : std::as_const(m_fields)) {
        // The label's text is asked, not its visibility: when the constructor calls this, nothing
        // is on the screen yet and no label counts as visible.
        if (!field.problem->text().isEmpty()) {
            focus(field);
            return;
        }
    }
    // With nothing wrong the first field gets the focus; this needs at least one field in the
    // list.
    focus(m_fields.constFirst());
}

// The general page keeps the height the dialog had before it had pages, instead of the portal
// page's. A tab widget's size hint is that of its largest page whatever its policy, but its
// minimum is the shown page's alone; the width suits every page, so that it stays.
void SettingsDialog::fitCurrentPage()
{
    for (int page = 0; page < m_pages->count(); ++page) {
        const bool shown = page == m_pages->currentIndex();
        m_pages->widget(page)->setSizePolicy(QSizePolicy::Preferred,
                                             shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    // Runs at each turn of the page, so the size is set afresh then, even if the user had dragged
    // the dialog larger.
    resize(sizeHint().width(), minimumSizeHint().height());
}

void SettingsDialog::focus(const Field& field)
{
    for (int page = 0; page < m_pages->count(); ++page) {
        // The field sits in the page's nested layouts, so the page is found as its ancestor and
        // needs no record in Field.
        if (m_pages->widget(page)->isAncestorOf(field.edit))
            m_pages->setCurrentIndex(page);
    }
    // Comes after the page is turned, because a field on a hidden page cannot take the focus yet.
    field.edit->setFocus();
}

QUrl SettingsDialog::typedNoticeUrl() const
{
    // A wrong text gives no value and ends up as an empty address, so callers need to test only
    // for empty.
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
    for (const Choice& choice : m_choices)
        typed.setValue(QLatin1String(choice.key->name), choice.box->currentData());
    typed.setWatchIntervalMs(m_settings.watchIntervalMs());
    typed.setPlanDoneCountdown(m_settings.planDoneCountdown());
    return typed;
}
