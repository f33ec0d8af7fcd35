#pragma once

#include "Forms/Board/CenterLayer/studentbuttonface.h"

#include <QWidget>

class StudentMenuHover;
class IToolbar;
class PenMenu;

// The student's pen button at the board's left edge, shown while the teacher lets the
// student draw on the slides.  A click picks the pen; resting the pointer on it opens the
// colour menu beside it.  Both go to the slide canvas the button is bound to.
class BoardStudentPen : public QWidget
{
    Q_OBJECT
public:
    // The button has no parent (a layout adopts it); its menu is a child of menuParent.
    explicit BoardStudentPen(QWidget *menuParent);

    // Binds the button to the slide canvas (the cloud slides' when cloud is true) and
    // starts the pen again in the default colour.
    void attachController(bool cloud);
    // The unselected look.
    void resetStyle();

    PenMenu *menu() const { return m_menu; }
    IToolbar *controller() const { return m_controller; }

signals:
    void SigSelected();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void selectColor(int index);
    void showSelected();

    StudentButtonFace m_face;
    IToolbar *m_controller = nullptr;
    PenMenu *m_menu = nullptr;
    StudentMenuHover *m_hover = nullptr;
};
