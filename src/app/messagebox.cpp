#include "messagebox.h"

#include <QMessageBox>

QString MessageBox::applicationTitle()
{
    return QStringLiteral("ombrix学习型浏览器");
}

void MessageBox::show(QWidget* parent, const QString& text, const QString& title)
{
    QMessageBox::information(parent, title.isEmpty() ? applicationTitle() : title, text,
                             QMessageBox::Ok);
}
