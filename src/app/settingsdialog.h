#pragma once

#include "settings/portalsettings.h"

#include <QDialog>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class PhoneNotifier;
struct SettingKey;

// The settings an account keeps in its ombrix.conf that the user edits: a row for each key that
// the settings table puts on the dialog, in the table's order. The notice address has a test
// notice beside it, which tries the address as typed at once.
// Each value is checked as it is typed, and what is wrong is said under its field; OK stays
// disabled until every value is right, then saves the file. A save that fails is reported and the
// dialog stays open with what was typed.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(const PortalSettings& settings, QString filePath, QWidget* parent = nullptr);

    // Saves, and closes only once the file holds the values.
    void accept() override;

signals:
    void saved(const PortalSettings& settings);

private:
    // A text box, checked as it is typed, with what is wrong said under it.
    struct Field {
        const SettingKey* key;
        QLineEdit* edit;
        QLabel* problem;
    };
    struct Switch {
        const SettingKey* key;
        QCheckBox* box;
    };

    // `beside`, if any, stands right of the field.
    QLineEdit* addField(QFormLayout* form, const SettingKey& key, QWidget* beside = nullptr);
    void addSwitch(QFormLayout* form, const SettingKey& key);
    void addNoticeUrl(QFormLayout* form, const SettingKey& key);
    void sendTestNotice();
    // The notice address as typed; empty when there is none or it is wrong.
    QUrl typedNoticeUrl() const;
    bool checkAll();
    void focusFirstProblem();
    PortalSettings typedSettings() const;

    // What the dialog began with: the values it does not edit are saved as they were.
    PortalSettings m_settings;
    QString m_filePath;
    QList<Field> m_fields;
    QList<Switch> m_switches;
    QLineEdit* m_noticeUrl = nullptr;
    QPushButton* m_sendTestNotice = nullptr;
    QLabel* m_testNoticeResult = nullptr;
    PhoneNotifier* m_testNotifier = nullptr;
    QPushButton* m_ok = nullptr;
};
