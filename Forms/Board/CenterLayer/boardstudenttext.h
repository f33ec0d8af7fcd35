#pragma once

#include "Forms/Board/CenterLayer/studentbuttonface.h"

#include <QWidget>

class StudentMenuHover;
class IToolbar;
class StudentTextMenu;

// The student's text button at the board's left edge, shown while the teacher lets the
// student write on the slides.  A click picks the text tool; resting the pointer on it
// opens the menu of sizes and colours beside it.  Both go to the slide canvas the button
// is bound to.
class BoardStudentText : public QWidget
{
    Q_OBJECT
public:
    // The button has no parent (a layout adopts it); its menu is a child of menuParent.
    explicit BoardStudentText(QWidget *menuParent);

    // Binds the button to the slide canvas (the cloud slides' when cloud is true) and
    // starts the text again in the default colour and size.
    void attachController(bool cloud);
    // The unselected look.
    void resetStyle();

    StudentTextMenu *menu() const { return m_menu; }
    IToolbar *controller() const { return m_controller; }

signals:
    void SigSelected();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onColorSelected(int index);
    void onFontSizeSelected(int size);
    void showSelected();

    StudentButtonFace m_face;
    IToolbar *m_controller = nullptr;
    StudentTextMenu *m_menu = nullptr;
    StudentMenuHover *m_hover = nullptr;
};
