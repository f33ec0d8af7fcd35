#pragma once

#include "app/Controls/twidget.h"

#include <QVector>

class TLabel;

// The student's text pop-up: three size labels (big, middle, small) above six colour
// swatches.  It only reports choices: a size value, or a colour index that the owner turns
// into a colour (green, blue, red, grey, yellow, white).
class StudentTextMenu : public TWidget
{
    Q_OBJECT
public:
    explicit StudentTextMenu(QWidget *parent = nullptr);

    // Marks the label of this size; a size of no label unmarks all.
    void selectFontSize(int size);
    void selectColor(int index);
    // Middle size and red, without reporting them.
    void resetSelection();

signals:
    void fontSizeSelected(int size);
    void colorSelected(int index);

private:
    static constexpr int kBigSize = 60;
    static constexpr int kMiddleSize = 40;
    static constexpr int kSmallSize = 28;

    QVector<TLabel *> m_sizes;
    QVector<int> m_sizeValues;
    QVector<TLabel *> m_colors;
};
