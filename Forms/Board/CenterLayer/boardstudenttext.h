#pragma once

#include "Forms/Board/CenterLayer/studentboardbutton.h"

class StudentTextMenu;

// The student's text button at the board's left edge, shown while the teacher lets the
// student write on the slides.  A click picks the text tool; resting the pointer on it
// opens the menu of sizes and colours beside it.  Both go to the slide canvas the button
// is bound to.
class BoardStudentText : public StudentBoardButton
{
    Q_OBJECT
public:
    // The button has no parent (a layout adopts it); its menu is a child of menuParent.
    explicit BoardStudentText(QWidget *menuParent);

    // Binds the button to the slide canvas (the cloud slides' when cloud is true) and
    // starts the text again in the default colour and size.
    void attachController(bool cloud);

    StudentTextMenu *menu() const { return m_menu; }

private:
    void onColorSelected(int index);
    void onFontSizeSelected(int size);

    StudentTextMenu *m_menu = nullptr;
};
