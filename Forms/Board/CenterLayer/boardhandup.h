#pragma once

#include <QPushButton>

// The student's hand-up button at the board's lower left corner.  Least form: a button
// the student presses; raising the hand comes with the hand-up work.
class BoardHandup : public QPushButton
{
    Q_OBJECT
public:
    explicit BoardHandup(QWidget *parent = nullptr);
    QSize sizeHint() const override;
};
