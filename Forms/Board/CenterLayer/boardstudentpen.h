#pragma once

#include <QPushButton>

// The student's floating pen button, shown while the teacher lets the student draw.
// Least form: picking it arms the pen tool on the board page; the colour menu comes
// with the board's own work.
class BoardStudentPen : public QPushButton
{
    Q_OBJECT
public:
    explicit BoardStudentPen(QWidget *parent = nullptr);

    // Binds the button to the slide page's canvas (the cloud slides' when cloud is true).
    void attachController(bool cloud);
    // Back to the unselected look.
    void resetStyle();
    QSize sizeHint() const override;

signals:
    void SigSelected();
};
