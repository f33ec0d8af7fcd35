#pragma once

#include "Forms/Board/CenterLayer/studentboardbutton.h"

class PenMenu;

// The student's pen button at the board's left edge, shown while the teacher lets the
// student draw on the slides.  A click picks the pen; resting the pointer on it opens the
// colour menu beside it.  Both go to the slide canvas the button is bound to.
class BoardStudentPen : public StudentBoardButton
{
    Q_OBJECT
public:
    // The button has no parent (a layout adopts it); its menu is a child of menuParent.
    explicit BoardStudentPen(QWidget *menuParent);

    // Binds the button to the slide canvas (the cloud slides' when cloud is true) and
    // starts the pen again in the default colour.
    void attachController(bool cloud);

    PenMenu *menu() const { return m_menu; }

private:
    void selectColor(int index);

    PenMenu *m_menu = nullptr;
};
