#pragma once

#include <QString>

class QWidget;

// The program's messages: a box with a single OK button, titled with the application title
// unless given a title of its own, and a question before what cannot be undone.
class MessageBox
{
public:
    static QString applicationTitle();
    static void show(QWidget* parent, const QString& text, const QString& title = {});
    // 关于 ombrix: what the program is, and its version.
    static void showAbout(QWidget* parent);
    // Asks before something that cannot be undone: true when the user pressed `act`; the other
    // button, 取消, is the default, so Enter does nothing.
    static bool confirm(QWidget* parent, const QString& title, const QString& text,
                        const QString& act);
};
