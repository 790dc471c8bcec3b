#pragma once

#include "settings/portaldescription.h"
#include "settings/portalsettings.h"
#include "settings/settingkey.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class PhoneNotifier;

// The settings an account keeps in its ombrix.conf that the user edits: a row for each key that
// the settings table puts on the dialog, in the table's order, on the page it names: 常规 for
// the addresses and how the program behaves, 门户页面 for the texts and places by which it finds
// its way in the portal's pages. The notice address has a test notice beside it, which tries the
// address as typed at once. The portal's page puts its defaults back, and exports and imports a
// portal description (its addresses and words) for colleagues on the same portal.
// Each value is checked as it is typed, and what is wrong is said under its field; OK stays
// disabled until every value is right, then saves the file. A save that fails is reported and the
// dialog stays open with what was typed; so does an import, which fills the fields only.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(const PortalSettings& settings, QString filePath, QWidget* parent = nullptr);

    // Saves, and closes only once the file holds the values.
    void accept() override;

    // What the export and import buttons do once the user has chosen the file: a description
    // holds the values as typed, which must be right; an import shows what it would change and
    // fills the fields once the user agrees. What fails is told. Whether the file was written, or
    // the fields filled.
    bool exportTo(const QString& path);
    bool importFrom(const QString& path);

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
    struct Choice {
        const SettingKey* key;
        QComboBox* box;
    };

    // The rows of the keys the table puts on that page.
    QFormLayout* addRows(SettingKey::Page page);
    QWidget* generalPage();
    QWidget* portalPage();
    // `beside`, if any, stands right of the field.
    QLineEdit* addField(QFormLayout* form, const SettingKey& key, QWidget* beside = nullptr);
    void addSwitch(QFormLayout* form, const SettingKey& key);
    void addChoice(QFormLayout* form, const SettingKey& key);
    void addNoticeUrl(QFormLayout* form, const SettingKey& key);
    void sendTestNotice();
    void restoreDefaults(SettingKey::Page page);
    void askWhereToExport();
    void askWhatToImport();
    // The field of a key the dialog shows in a text box.
    const Field& fieldOf(const QString& key) const;
    // A key's text as typed: a field's, or the name of the choice made; and the text put back.
    QString typedText(const QString& key) const;
    void setTypedText(const QString& key, const QString& text);
    // The notice address as typed; empty when there is none or it is wrong.
    QUrl typedNoticeUrl() const;
    bool checkAll();
    void focusFirstProblem();
    // The dialog is as tall as the page shown.
    void fitCurrentPage();
    // Turns to the page that holds the field and gives it the focus.
    void focus(const Field& field);
    PortalSettings typedSettings() const;
    // The texts of the fields the description holds, as typed.
    PortalDescription::Texts typedTexts() const;

    // What the dialog began with: the values it does not edit are saved as they were.
    PortalSettings m_settings;
    QString m_filePath;
    QTabWidget* m_pages = nullptr;
    QList<Field> m_fields;
    QList<Switch> m_switches;
    QList<Choice> m_choices;
    QLineEdit* m_noticeUrl = nullptr;
    QPushButton* m_sendTestNotice = nullptr;
    QLabel* m_testNoticeResult = nullptr;
    PhoneNotifier* m_testNotifier = nullptr;
    QPushButton* m_ok = nullptr;
};
