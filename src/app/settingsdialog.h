#pragma once

#include "settings/portalsettings.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class PhoneNotifier;

// The settings an account keeps in its ombrix.conf that the user edits: the portal's addresses,
// the quiet time before the "no progress" notice, whether the last lesson resumes by itself,
// whether the portal asks for a verification code, and the address notices go to, which a test
// notice tries at once.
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
    // The problem with a field's text, fit to show the user; empty when it is right.
    using Check = std::function<QString(const QString&)>;

    struct Field {
        QLineEdit* edit;
        QLabel* problem;
        Check check;
    };

    // `beside`, if any, stands right of the field.
    QLineEdit* addField(QFormLayout* form, const QString& caption, const char* editName,
                        const char* problemName, const QString& text, Check check,
                        QWidget* beside = nullptr);
    QCheckBox* addCheckBox(QFormLayout* form, const QString& caption, const char* name,
                           bool checked);
    void addNoticeUrl(QFormLayout* form);
    void sendTestNotice();
    bool checkAll();
    void focusFirstProblem();
    PortalSettings typedSettings() const;

    // What the dialog began with: the values it does not edit are saved as they were.
    PortalSettings m_settings;
    QString m_filePath;
    QList<Field> m_fields;
    QLineEdit* m_homeUrl = nullptr;
    QLineEdit* m_loginUrl = nullptr;
    QLineEdit* m_stuckNoticeMinutes = nullptr;
    QCheckBox* m_resumeLastLesson = nullptr;
    QCheckBox* m_needsVerificationCode = nullptr;
    QLineEdit* m_noticeUrl = nullptr;
    QPushButton* m_sendTestNotice = nullptr;
    QLabel* m_testNoticeResult = nullptr;
    PhoneNotifier* m_testNotifier = nullptr;
    QPushButton* m_ok = nullptr;
};
