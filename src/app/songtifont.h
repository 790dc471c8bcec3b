#pragma once

#include <QFont>

// The design's "宋体" at a point size; Linux desktops seldom have it, so the nearest CJK faces
// stand in.
inline QFont songTiFont(qreal pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(pointSize);
    return font;
}
