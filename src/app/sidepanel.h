#pragma once

#include "layoutrule.h"
#include "portal/loginform.h"

#include <QWidget>

class NoticeBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The panel right of the views: the continuous-study button, the sign-in box with its entries and
// button, and the notice box. The layout rule places its three parts; the panel spans them.
class SidePanel : public QWidget
{
    Q_OBJECT

public:
    explicit SidePanel(QWidget* parent = nullptr);

    // The password counts as typed when the user typed it since it was shown or the login
    // address last moved.
    LoginForm::Entries entries() const;
    // Fills the boxes the user has not typed in yet with what was remembered, if anything.
    void showRemembered(const QString& userName, const QString& password);
    // The login address moved to another origin: what the password box holds was typed for the
    // old one, and counts as remembered until the user types it again.
    void loginOriginMoved();
    // The verification-code row, for portals that ask for a code at sign-in.
    void setVerificationCodeShown(bool shown);
    // Empties the code box, whose code was spent, and puts the cursor there for the new one.
    void askForNewVerificationCode();

    // Once started, the study is never stopped: the button's caption says so, paused or not.
    void showStudyStarted();
    // 登录 is greyed out while the user counts as signed in.
    void setSignInOffered(bool offered);

    void place(const FormLayout& layout);

signals:
    void studyPressed();
    void signInPressed();

private:
    QGroupBox* createSignInBox();

    QPushButton* m_studyButton;
    QLineEdit* m_userNameEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QLabel* m_verificationCodeLabel = nullptr;
    QLineEdit* m_verificationCodeEdit = nullptr;
    QPushButton* m_signInButton = nullptr;
    QGroupBox* m_signInBox;
    NoticeBox* m_noticeBox;
};
