#pragma once

#include <QSize>
#include <QString>

class QLabel;
class QWidget;

// The look the student's board buttons share: a dark translucent capsule ("bg") that
// fills the button, and in it an icon above a short text.
struct StudentButtonFace
{
    QLabel *icon = nullptr;
    QLabel *text = nullptr;

    // Fixes the button's size and builds the capsule; the icon takes iconSize.
    static StudentButtonFace build(QWidget *button, QSize iconSize, const QString &text);
    // Sets the icon's picture and the text's style.
    void show(const QString &iconStyle, const QString &textStyle) const;
};
