#include "messagebox.h"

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
