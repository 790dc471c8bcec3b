#include "sidepanel.h"

#include "noticebox.h"
#include "objectnames.h"
#include "placedlabel.h"
#include "songtifont.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// The button lies over the hidden verification-code row; with the row shown it takes the strip
// left below the row.
constexpr TwipsRect signInButtonRect{720, 1200, 1575, 540};
// The code box ends at 1200 + 405 = 1605 twips, so this strip starts 30 twips, or 2 pixels, under
// it: in pixels the button is at 48, 109 and measures 105 by 19.
constexpr TwipsRect signInButtonBelowCodeRect{720, 1635, 1575, 285};

using ObjectNames::named;

// A text box is known to assistive technology by the caption of the label beside it.
QLineEdit* textBox(QWidget* parent, const char* objectName, QLabel* caption, qreal pointSize,
                   const TwipsRect& rect)
{
    auto* control = named(new QLineEdit(parent), objectName);
    caption->setBuddy(control);
    control->setFont(songTiFont(pointSize));
    control->setGeometry(rect.toPixels());
    return control;
}

// The parts are joined after rounding to pixels, so the panel's edges fall exactly on theirs.
QRect spanOf(const FormLayout& layout)
{
    return layout.studyButton.toPixels()
        .united(layout.signInBox.toPixels())
        .united(layout.noticeBox.toPixels());
}

} // namespace

SidePanel::SidePanel(QWidget* parent)
    : QWidget(parent), m_studyButton(named(new QPushButton(QStringLiteral("连续学习"), this),
                                           ObjectNames::studyButton)),
      m_signInBox(createSignInBox()), m_noticeBox(new NoticeBox(this))
{
    m_studyButton->setFont(songTiFont(15.75));
    connect(m_studyButton, &QPushButton::clicked, this, &SidePanel::studyPressed);
    connect(m_signInButton, &QPushButton::clicked, this, &SidePanel::signInPressed);
}

QGroupBox* SidePanel::createSignInBox()
{
    auto* box = named(new QGroupBox(QStringLiteral("登录"), this), ObjectNames::signInBox);
    QLabel* userNameLabel = placedLabel(box, ObjectNames::userNameLabel, QStringLiteral("用户名"),
                                        {240, 300, 615, 255});
    m_userNameEdit =
        textBox(box, ObjectNames::userNameEdit, userNameLabel, 10.5, {1080, 240, 1455, 375});
    QLabel* passwordLabel = placedLabel(box, ObjectNames::passwordLabel, QStringLiteral("密  码"),
                                        {240, 780, 615, 255});
    m_passwordEdit =
        textBox(box, ObjectNames::passwordEdit, passwordLabel, 12, {1080, 720, 1455, 375});
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    m_verificationCodeLabel = placedLabel(box, ObjectNames::verificationCodeLabel,
                                          QStringLiteral("验证码"), {240, 1320, 615, 255});
    m_verificationCodeEdit = textBox(box, ObjectNames::verificationCodeEdit,
                                     m_verificationCodeLabel, 14.25, {1080, 1200, 1455, 405});
    m_signInButton = named(new QPushButton(QStringLiteral("登录"), box), ObjectNames::signInButton);
    setVerificationCodeShown(false);
    return box;
}

LoginForm::Entries SidePanel::entries() const
{
    return {m_userNameEdit->text(), m_passwordEdit->text(), m_verificationCodeEdit->text(),
            m_passwordEdit->isModified()};
}

void SidePanel::loginOriginMoved()
{
    m_passwordEdit->setModified(false);
}

// isModified() turns true when the user edits a box, and setText() turns it back to false. A box
// filled here can thus be filled again, while one the user emptied stays empty. Each box is judged
// apart.
void SidePanel::showRemembered(const QString& userName, const QString& password)
{
    if (!userName.isEmpty() && !m_userNameEdit->isModified())
        m_userNameEdit->setText(userName);
    if (!password.isEmpty() && !m_passwordEdit->isModified())
        m_passwordEdit->setText(password);
}

void SidePanel::setVerificationCodeShown(bool shown)
{
    m_verificationCodeLabel->setVisible(shown);
    m_verificationCodeEdit->setVisible(shown);
    // A hidden box gives the login form nothing.
    if (!shown)
        m_verificationCodeEdit->clear();
    m_signInButton->setGeometry((shown ? signInButtonBelowCodeRect : signInButtonRect).toPixels());
}

void SidePanel::askForNewVerificationCode()
{
    m_verificationCodeEdit->clear();
    m_verificationCodeEdit->setFocus();
}

void SidePanel::showStudyStarted()
{
    m_studyButton->setText(QStringLiteral("正在连续学习"));
}

void SidePanel::setSignInOffered(bool offered)
{
    m_signInButton->setEnabled(offered);
}

// The children need the panel's own coordinates while the layout uses those of the panel's parent,
// hence the shift: with the span's corner at 600, 40, a part at 610, 100 goes to 10, 60.
void SidePanel::place(const FormLayout& layout)
{
    const QRect span = spanOf(layout);
    setGeometry(span);
    m_studyButton->setGeometry(layout.studyButton.toPixels().translated(-span.topLeft()));
    m_signInBox->setGeometry(layout.signInBox.toPixels().translated(-span.topLeft()));
    m_noticeBox->setGeometry(layout.noticeBox.toPixels().translated(-span.topLeft()));
}
