#include "layoutrule.h"

#include <functional>

FormLayout FormLayout::designed()
{
    return {
        .webBrowser1 = {120, 120, 18135, 12255},
        .webBrowser2 = {3600, 3840, 9895, 6255},
        .webBrowser3 = {720, 8280, 8055, 3975},
        .frame1 = {18480, 4200, 2775, 1935},
        .frame2 = {18480, 6240, 2775, 3255},
        .command2 = {18480, 3360, 2775, 735},
    };
}

namespace
{

// A size may not be negative; the step that tries it fails.
bool setSize(float& size, float value)
{
    if (value < 0)
        return false;
    size = value;
    return true;
}

void copyRectangle(TwipsRect& to, const TwipsRect& from)
{
    to.width = from.width;
    to.height = from.height;
    to.top = from.top;
    to.left = from.left;
}

} // namespace

FormLayout LayoutRule::apply(FormLayout layout, float clientWidth, float outerHeight, Mode mode)
{
    FormLayout& l = layout;
    const std::function<bool()> steps[] = {
        [&] { return setSize(l.webBrowser1.width, clientWidth - l.frame1.width - 200); },
        [&] { return setSize(l.webBrowser1.height, outerHeight - 600); },
        [&] {
            for (TwipsRect* panel : {&l.frame1, &l.frame2, &l.command2})
                panel->left = l.webBrowser1.width + 130;
            return true;
        },
        [&] {
            copyRectangle(l.webBrowser2, l.webBrowser1);
            return true;
        },
        [&] {
            copyRectangle(l.webBrowser3, l.webBrowser1);
            return true;
        },
    };
    for (const auto& step : steps) {
        if (!step() && mode == Mode::Activate)
            break;
    }
    return layout;
}
