/*
 * Computes where the views and the panel go for a given window size, starting from fixed designed
 * rectangles. The rule is an ordered list of steps on one layout, each reading what earlier steps
 * left there.
 */
#include "layoutrule.h"

#include <functional>

FormLayout FormLayout::designed()
{
    return {
        .homeView = {120, 120, 18135, 12255},
        .studyView = {3600, 3840, 9895, 6255},
        .popupView = {720, 8280, 8055, 3975},
        .signInBox = {18480, 4200, 2775, 1935},
        .noticeBox = {18480, 6240, 2775, 3255},
        .studyButton = {18480, 3360, 2775, 735},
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
    // With a client width of 15120 and a sign-in box 2775 wide, the home view becomes 12145 wide.
    // The panel then starts at 12275 and ends at 15050, 70 short of the edge.
    const std::function<bool()> steps[] = {
        [&] { return setSize(l.homeView.width, clientWidth - l.signInBox.width - 200); },
        [&] { return setSize(l.homeView.height, outerHeight - 600); },
        [&] {
            for (TwipsRect* panel : {&l.signInBox, &l.noticeBox, &l.studyButton})
                panel->left = l.homeView.width + 130;
            return true;
        },
        [&] {
            copyRectangle(l.studyView, l.homeView);
            return true;
        },
        [&] {
            copyRectangle(l.popupView, l.homeView);
            return true;
        },
    };
    for (const auto& step : steps) {
        // Steps already done are kept when the loop ends early: if only the height fails, the new
        // width is returned while the panel and the other two views stay put.
        if (!step() && mode == Mode::Activate)
            break;
    }
    return layout;
}
