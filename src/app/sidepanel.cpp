#include "sidepanel.h"

#include "objectnames.h"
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
constexpr TwipsRect signInButtonBelowCodeRect{720, 1635, 1575, 285};

const QString noticeCaption =
    QStringLiteral("ombrix自动学习型浏览器（2016年市学校安全教育平台专版）"
                   "设计目的是为了让大家更快的完成学习任务。虽然只要点一次鼠标就可以完成学习任务，"
                   "但还是建议你认真学习！");

using ObjectNames::named;

QLabel* label(QWidget* parent, const char* objectName, const QString& text, const TwipsRect& rect)
{
    auto* control = named(new QLabel(text, parent), objectName);
    control->setGeometry(rect.toPixels());
    return control;
}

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
      m_signInBox(createSignInBox()), m_noticeBox(createNoticeBox())
{
    m_studyButton->setFont(songTiFont(15.75));
}

QGroupBox* SidePanel::createSignInBox()
{
    auto* box = named(new QGroupBox(QStringLiteral("登录"), this), ObjectNames::signInBox);
    QLabel* userNameLabel =
        label(box, ObjectNames::userNameLabel, QStringLiteral("用户名"), {240, 300, 615, 255});
    m_userNameEdit =
        textBox(box, ObjectNames::userNameEdit, userNameLabel, 10.5, {1080, 240, 1455, 375});
    QLabel* passwordLabel =
        label(box, ObjectNames::passwordLabel, QStringLiteral("密  码"), {240, 780, 615, 255});
    m_passwordEdit =
        textBox(box, ObjectNames::passwordEdit, passwordLabel, 12, {1080, 720, 1455, 375});
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    m_verificationCodeLabel = label(box, ObjectNames::verificationCodeLabel,
                                    QStringLiteral("验证码"), {240, 1320, 615, 255});
    m_verificationCodeEdit = textBox(box, ObjectNames::verificationCodeEdit,
                                     m_verificationCodeLabel, 14.25, {1080, 1200, 1455, 405});
    m_signInButton = named(new QPushButton(QStringLiteral("登录"), box), ObjectNames::signInButton);
    setVerificationCodeShown(false);
    return box;
}

QGroupBox* SidePanel::createNoticeBox()
{
    auto* box = named(new QGroupBox(QStringLiteral("注意"), this), ObjectNames::noticeBox);
    // Taller than designed: the design counted on a 12-pixel bitmap face, and the notice must show
    // whole in the CJK faces that stand in for it.
    label(box, ObjectNames::noticeText, noticeCaption, {240, 240, 2295, 1935})->setWordWrap(true);
    QLabel* offer = label(box, ObjectNames::offerText, QStringLiteral("欢迎免费定制远程培训软件"),
                          {240, 2256, 2415, 255});
    QFont bold = songTiFont(9);
    bold.setBold(true);
    offer->setFont(bold);
    offer->setStyleSheet(QStringLiteral("color: red;"));
    label(box, ObjectNames::resolutionText, QStringLiteral("建议分辨率：1440*900以上"),
          {240, 2880, 2175, 255});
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

void SidePanel::place(const FormLayout& layout)
{
    const QRect span = spanOf(layout);
    setGeometry(span);
    m_studyButton->setGeometry(layout.studyButton.toPixels().translated(-span.topLeft()));
    m_signInBox->setGeometry(layout.signInBox.toPixels().translated(-span.topLeft()));
    m_noticeBox->setGeometry(layout.noticeBox.toPixels().translated(-span.topLeft()));
}
