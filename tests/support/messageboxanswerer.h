#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace fixture
{

// Answers the message boxes that open while it lives with `button`, keeping their texts.
class MessageBoxAnswerer : public QObject
{
public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok);
    QStringList texts;

private:
    void answer();

    QMessageBox::StandardButton m_button;
    QTimer m_look;
};

} // namespace fixture
