#pragma once

// How much of a page the check of the portal reads back (HomePageCheck, LoginPageCheck,
// LessonPageCheck): at most maxTexts frames, link texts or inputs of each kind, each text cut to
// maxTextLength characters. A page cannot make the check's answer large.
namespace CheckReading
{
inline constexpr int maxTexts = 40;
inline constexpr int maxTextLength = 200;
} // namespace CheckReading
