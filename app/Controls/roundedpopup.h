#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVector>

class QWidget;

// A frameless pop-up window whose visible part is a panel with rounded corners, often
// with a soft shadow around it.  Where translucent windows blend with what lies behind
// them (a compositing manager runs), the window is translucent.  Without one (a plain X
// server), the clear pixels of a translucent window show black: the window is opaque
// instead and cut to the panel's rounded outline, so that its corners show what lies
// behind, and the shadow is left out.
class RoundedPopup : public QObject
{
    Q_OBJECT

public:
    // Before the window is first shown.  panel: the widget drawn with the rounded corners,
    // a child of the window or the window itself; radius: its corner radius as drawn;
    // colour: the panel's background, when its palette does not hold it (a panel that
    // paints itself).
    static void install(QWidget *window, QWidget *panel, int radius,
                        const QColor &colour = QColor());

    // A round part of the window that reaches past the panel (a close button on its edge):
    // on a plain X server the disc of that radius centred on the part is kept as well.
    // After install; nothing to do where the window is translucent.
    static void keepDisc(QWidget *window, QWidget *part, int radius);

    // Whether translucent windows blend with what lies behind them on this desktop.
    static bool translucencyAvailable();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RoundedPopup(QWidget *window, QWidget *panel, int radius, const QColor &colour);

    void updateShape();

    QWidget *m_window = nullptr;
    QPointer<QWidget> m_panel;
    int m_radius = 0;
    QColor m_colour;
    struct Disc
    {
        QPointer<QWidget> part;
        int radius;
    };
    QVector<Disc> m_discs;
};
