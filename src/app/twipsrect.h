#pragma once

#include <QRect>
#include <cmath>

// A control's rectangle in twips (1/1440 inch), the unit the window's design is drawn in.
struct TwipsRect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    static constexpr float twipsPerPixel = 15.0f;

    QRect toPixels() const
    {
        return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    }
    static int toPixels(float twips) { return int(std::lround(twips / twipsPerPixel)); }
    static float fromPixels(int pixels) { return float(pixels) * twipsPerPixel; }

    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};
