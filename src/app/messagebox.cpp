#include "messagebox.h"

#include "settings/applicationidentity.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

QString MessageBox::applicationTitle()
{
    return QStringLiteral("ombrix学习型浏览器");
}

namespace
{

// A message may quote a page's title or address: it is shown as written, never as mark-up, which
// could name a file for the box to load.
void showPlainText(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
}

} // namespace

void MessageBox::show(QWidget* parent, const QString& text, const QString& title)
{
    QMessageBox message(QMessageBox::Information, title.isEmpty() ? applicationTitle() : title,
                        text, QMessageBox::Ok, parent);
    showPlainText(message);
    message.exec();
}

void MessageBox::showAbout(QWidget* parent)
{
    const QString name = ApplicationIdentity::name();
    QMessageBox about(QMessageBox::NoIcon, QStringLiteral("关于 %1").arg(name),
                      QStringLiteral("%1 %2\n\n自动学习型浏览器：登录课程门户，按一次“连续学习”，"
                                     "它就替你进入下一章节、回答继续学习的提示。")
                          .arg(name, ApplicationIdentity::version()),
                      QMessageBox::Ok, parent);
    showPlainText(about);
    about.setIconPixmap(QApplication::windowIcon().pixmap(64));
    about.exec();
}

bool MessageBox::confirm(QWidget* parent, const QString& title, const QString& text,
                         const QString& act)
{
    QMessageBox question(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                         parent);
    showPlainText(question);
    question.button(QMessageBox::Yes)->setText(act);
    question.button(QMessageBox::No)->setText(QStringLiteral("取消"));
    question.setDefaultButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}
