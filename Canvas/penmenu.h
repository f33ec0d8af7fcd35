#pragma once

#include "app/Controls/twidget.h"

#include <QVector>

class QGridLayout;
class TLabel;

// The pen's pop-up: four styles, four thicknesses, twelve colours and, in the wide
// variant, a thumbtack that pins it open.  Choices are reported as indices.
class PenMenu : public TWidget
{
    Q_OBJECT
public:
    PenMenu(QWidget *parent, bool wide);

    void selectStyle(int index);
    void selectThickness(int index);
    void selectColor(int index);
    // Free stroke and the default colour.
    void resetSelection();

    bool isPinned() const { return m_pinned; }
    void toggleThumbtack();

signals:
    void thicknessSelected(int index);
    void penStyleSelected(int index);
    void colorSelected(int index);

private:
    void arrangeWide();
    void showThumbtack();

    bool m_pinned = false;
    QVector<TLabel *> m_styles;
    QVector<TLabel *> m_thicknesses;
    QVector<TLabel *> m_colors;
    QGridLayout *m_colorGrid = nullptr;
    TWidget *m_thumbtackArea = nullptr;
    TLabel *m_thumbtack = nullptr;
};
