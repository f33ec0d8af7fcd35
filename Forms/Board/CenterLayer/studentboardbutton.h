#pragma once

#include "Forms/Board/CenterLayer/studentbuttonface.h"

#include <QString>
#include <QWidget>

class IToolbar;
class StudentMenuHover;

// What the student's pen and text buttons at the board's left edge share: the capsule
// with its icon and text, the menu that opens beside the button while the pointer rests
// on it, and the slide canvas the button is bound to.  A click picks the button's tool on
// that canvas, closes the menu and shows the button selected.
class StudentBoardButton : public QWidget
{
    Q_OBJECT
public:
    // The icon's style sheets: at the start, unselected and selected.
    struct Icons
    {
        QString first;
        QString unselected;
        QString selected;
    };
    // What a click does first: pick the tool on the canvas, or show the button selected
    // (SigSelected, on which the other buttons are reset).
    enum class ClickOrder {
        ToolThenLook,
        LookThenTool,
    };

    // The unselected look.
    void resetStyle();

    IToolbar *controller() const { return m_controller; }

signals:
    void SigSelected();

protected:
    // The button has no parent (a layout adopts it); tool is its ShapeType.
    StudentBoardButton(const QString &text, const Icons &icons, int tool, ClickOrder order);

    // The menu that opens beside the button.
    void setHoverMenu(QWidget *menu);
    // Binds the button to the slide canvas (the cloud slides' when cloud is true); the
    // canvas may be null.
    IToolbar *bindController(bool cloud);
    // The selected look, then SigSelected.
    void showSelected();

    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    StudentButtonFace m_face;
    Icons m_icons;
    int m_tool;
    ClickOrder m_order;
    IToolbar *m_controller = nullptr;
    StudentMenuHover *m_hover = nullptr;
};
