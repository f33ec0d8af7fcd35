#pragma once

#include <QColor>
#include <QObject>

// Tool settings and the base width shared by every canvas of the process.
class CanvasConfig : public QObject
{
    Q_OBJECT
public:
    static CanvasConfig *instance();

    // Set by the classroom window once its first layout is finished; until then no canvas
    // takes a base width.  The canvases shown by then follow at once (sigLayoutReady).
    bool layoutReady() const { return m_layoutReady; }
    void setLayoutReady(bool ready);

    // Width in pixels of the first canvas laid out; kept once set.
    int baseWidth() const { return m_baseWidth; }
    void setBaseWidth(int width);

    QRgb penColor() const { return m_penColor; }
    void setPenColor(QRgb color) { m_penColor = color; }
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int width) { m_penWidth = width; }
    int penStyle() const { return m_penStyle; }
    void setPenStyle(int style) { m_penStyle = style; }
    QRgb textColor() const { return m_textColor; }
    void setTextColor(QRgb color) { m_textColor = color; }
    int textSize() const { return m_textSize; }
    void setTextSize(int size) { m_textSize = size; }

signals:
    // The layout became ready: a canvas laid out before takes its size now.
    void sigLayoutReady();

private:
    CanvasConfig() = default;

    bool m_layoutReady = false;
    int m_baseWidth = 0;
    QRgb m_penColor = 0xFFFD5722;
    int m_penWidth = 8;
    int m_penStyle = 0;
    QRgb m_textColor = 0xFFFD5722;
    int m_textSize = 40;
};
