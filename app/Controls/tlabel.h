#pragma once

#include "app/Controls/tscaled.h"

#include <QLabel>

// Label that can draw an SVG over its whole area in place of its text.
class TLabel : public TScaled<QLabel>
{
    Q_OBJECT
    Q_PROPERTY(QString svgImage READ svgImage WRITE setSvgImage)

public:
    explicit TLabel(const QString &text, QWidget *parent = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());
    explicit TLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QString svgImage() const { return m_svgImage; }
    // Stores the path only; the owner repaints when it needs to.
    void setSvgImage(const QString &path) { m_svgImage = path; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_svgImage;
};
