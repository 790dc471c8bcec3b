#include "messageboxanswerer.h"

#include <QApplication>

namespace fixture
{

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton button) : m_button(button)
{
    connect(&m_look, &QTimer::timeout, this, &MessageBoxAnswerer::answer);
    m_look.start(20);
}

void MessageBoxAnswerer::answer()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) {
            texts << box->text();
            box->done(m_button);
        }
    }
}

} // namespace fixture
