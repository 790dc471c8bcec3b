#pragma once

#include "objectnames.h"
#include "twipsrect.h"

#include <QLabel>

// A named label at its designed place.
inline QLabel* placedLabel(QWidget* parent, const char* objectName, const QString& text,
                           const TwipsRect& rect)
{
    auto* label = ObjectNames::named(new QLabel(text, parent), objectName);
    label->setGeometry(rect.toPixels());
    return label;
}
