#include "messagebox.h"

#include <QMessageBox>
#include <QPushButton>

QString MessageBox::applicationTitle()
{
    return QStringLiteral("ombrix学习型浏览器");
}

void MessageBox::show(QWidget* parent, const QString& text, const QString& title)
{
    QMessageBox::information(parent, title.isEmpty() ? applicationTitle() : title, text,
                             QMessageBox::Ok);
}

bool MessageBox::confirm(QWidget* parent, const QString& title, const QString& text,
                         const QString& act)
{
    QMessageBox question(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                         parent);
    question.button(QMessageBox::Yes)->setText(act);
    question.button(QMessageBox::No)->setText(QStringLiteral("取消"));
    question.setDefaultButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}
