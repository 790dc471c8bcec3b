#pragma once

#include <QDialog>

// 使用说明: the user's part of the README, built into the program, with its pictures.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The README up to the line that hands over to the developers' pages.
    static QString userPart();
};
