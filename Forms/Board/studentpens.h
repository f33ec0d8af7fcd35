#pragma once

#include <QString>

// The pens the teacher gave students, taken back all at once by what the class does (a new
// slide, another board page, a screen share): the teacher is told when a student held one.
// Each student is told on her own side, as her pen goes (MainPanel).
class StudentPens
{
public:
    enum class Why { SlideChanged, PageChanged, ScreenShare };

    // Teacher only; nothing is said when no student held a pen.
    static void takeBack(Why why);
    // The teacher's notice for the reason.
    static QString notice(Why why);
};
