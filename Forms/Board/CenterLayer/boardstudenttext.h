#pragma once

#include <QPushButton>
#include <QTimer>

class CanvasController;
class StudentTextMenu;

// The student's floating text button, shown while the teacher lets the student draw.
// Picking it arms the text tool; resting the pointer on it opens the student's text menu,
// whose size and colour go to the canvas the button is bound to (the board page until a
// slide page is attached).
class BoardStudentText : public QPushButton
{
    Q_OBJECT
public:
    explicit BoardStudentText(QWidget *parent = nullptr);

    // Binds the button to the slide page's canvas (the cloud slides' when cloud is true)
    // and starts it again from the middle size in red.
    void attachController(bool cloud);
    // Back to the unselected look.
    void resetStyle();
    QSize sizeHint() const override;

    StudentTextMenu *menu() const { return m_menu; }
    CanvasController *controller() const { return m_controller; }

signals:
    void SigSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMenu();
    void onColorSelected(int index);
    void onFontSizeSelected(int size);

    StudentTextMenu *m_menu = nullptr;
    CanvasController *m_controller = nullptr;
    QTimer m_hideTimer;
};
