#pragma once

#include <QString>

class QWidget;

// The program's messages: a box with a single OK button, titled with the application title
// unless given a title of its own.
class MessageBox
{
public:
    static QString applicationTitle();
    static void show(QWidget* parent, const QString& text, const QString& title = {});
};
