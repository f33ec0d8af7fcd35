#pragma once

#include "Forms/ScreenShare/windowinfo.h"

#include <QWidget>

class QLabel;

namespace Ui {
class ScreenSelectItem;
}

// One source in the share source picker: its thumbnail and title, and for a window its
// program's icon in the corner.  Highlighted while selected.
class ScreenSelectItem : public QWidget
{
    Q_OBJECT
public:
    enum Kind { ScreenItem = 0, WindowItem = 1 };

    ScreenSelectItem(QWidget *parent, int kind);
    ~ScreenSelectItem() override;

    void setWindowInfo(const WindowInfo &info);
    const WindowInfo &windowInfo() const { return m_info; }
    // Selecting emits sigSelected(true); deselecting emits nothing.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    int isWindowItem() const { return m_kind; }

signals:
    void sigSelected(bool selected);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showSelected();

    Ui::ScreenSelectItem *m_ui = nullptr;
    QLabel *m_icon = nullptr;
    int m_kind = ScreenItem;
    bool m_selected = false;
    WindowInfo m_info;
};
