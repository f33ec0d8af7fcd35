#pragma once

#include "app/Controls/twidget.h"

class TComboBox;

// The teacher's text pop-up: a drop-down list of font sizes and six colour buttons.  It
// only reports choices: a size value, or a colour index that the owner turns into a colour.
class TextMenu : public TWidget
{
    Q_OBJECT
public:
    explicit TextMenu(QWidget *parent = nullptr);

    // True while the size list is open; the owner keeps the menu open meanwhile.
    bool isSizeListOpen() const { return m_sizeListOpen; }

signals:
    void fontSizeSelected(int size);
    void colorSelected(int index);

private:
    void onComboPopup(bool open);

    bool m_sizeListOpen = false;
    TComboBox *m_sizes = nullptr;
};
