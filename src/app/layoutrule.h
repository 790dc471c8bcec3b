#pragma once

#include "twipsrect.h"

// The rectangles the layout rule works on, in twips.
struct FormLayout {
    TwipsRect homeView;
    TwipsRect studyView;
    TwipsRect popupView;
    TwipsRect signInBox;
    TwipsRect noticeBox;
    TwipsRect studyButton;

    static FormLayout designed();
};

// Gives the three views one rectangle left of the right-hand panel and moves the panel beside it.
// A step that would give a view a negative size fails: on resize that step alone is skipped, on
// activation the first failure ends the rule.
class LayoutRule
{
public:
    enum class Mode { Resize, Activate };

    static FormLayout apply(FormLayout layout, float clientWidth, float outerHeight, Mode mode);
};
