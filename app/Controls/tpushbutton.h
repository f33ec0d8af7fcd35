#pragma once

#include "app/Controls/tscaled.h"

#include <QPushButton>

// Push button drawn from SVG images (normal, hover, disabled); a state without an image
// paints as an ordinary push button.
class TPushButton : public TScaled<QPushButton>
{
    Q_OBJECT
    Q_PROPERTY(QString svgImage READ svgImage WRITE setSvgImage)
    Q_PROPERTY(QString hoverSvgImage READ hoverSvgImage WRITE setHoverSvgImage)
    Q_PROPERTY(QString disableSvgImage READ disableSvgImage WRITE setDisableSvgImage)

public:
    enum VisualState {
        Normal = 0,
        Hover = 1,
        Disabled = 2,
    };

    explicit TPushButton(QWidget *parent = nullptr);
    explicit TPushButton(const QString &text, QWidget *parent = nullptr);

    QString svgImage() const { return m_svgImage; }
    QString hoverSvgImage() const { return m_hoverSvgImage; }
    QString disableSvgImage() const { return m_disableSvgImage; }
    void setSvgImage(const QString &path) { m_svgImage = path; }
    void setHoverSvgImage(const QString &path) { m_hoverSvgImage = path; }
    void setDisableSvgImage(const QString &path) { m_disableSvgImage = path; }

public slots:
    // Use this in place of QWidget::setEnabled so the disabled image is chosen.
    void setEnabled(bool enable);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_state = Normal;
    QString m_svgImage;
    QString m_hoverSvgImage;
    QString m_disableSvgImage;
};
