#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QColor>
#include <QWidget>

// A rectangle filled with one opaque colour (a colour swatch).
class BASEWIDGETS_EXPORT DColorWidget : public QWidget
{
    Q_OBJECT

public:
    // The alpha byte of rgb is ignored.
    explicit DColorWidget(QRgb rgb, QWidget *parent = nullptr);
    explicit DColorWidget(const QColor &color, QWidget *parent = nullptr);

    void setColor(QRgb rgb);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
