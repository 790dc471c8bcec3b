#pragma once

#include "settings/portalsettings.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The settings an account keeps in its ombrix.conf that the user edits: the portal's addresses,
// the quiet time before the "no progress" notice and whether the last lesson resumes by itself.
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

    QLineEdit* addField(QFormLayout* form, const QString& caption, const char* editName,
                        const char* problemName, const QString& text, Check check);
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
    QPushButton* m_ok = nullptr;
};
