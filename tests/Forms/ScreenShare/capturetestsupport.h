#pragma once

#include "Forms/ScreenShare/desktopframe.h"
#include "Forms/ScreenShare/desktoplistener.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QVector>
#include <QWidget>

// What a capturer told its listener.
class RecordingListener : public DesktopListener
{
    Q_OBJECT
public:
    void onCapturerStarted() override { ++started; }
    void onCapturerError(int code) override { errors.append(code); }
    void onCapturerEnded() override { ++ended; }
    void onCapturerTargetChanged(const QRect &rect) override { targets.append(rect); }

    int started = 0;
    int ended = 0;
    QVector<int> errors;
    QVector<QRect> targets;
};

// A top-level window of one colour, shown at a place on the screen (a pop-up that no window
// manager places, unless other flags are given).
inline QWidget *colourWindow(const QColor &colour, const QRect &geometry,
                             Qt::WindowFlags flags = Qt::X11BypassWindowManagerHint)
{
    auto *window = new QWidget(nullptr, flags);
    window->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setGeometry(geometry);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("window not exposed");
    return window;
}

// A copy of the frame's picture (the fourth byte carries no colour).
inline QImage frameImage(const DesktopFrame *frame)
{
    if (!frame)
        return QImage();
    return QImage(frame->data(), frame->width(), frame->height(), frame->stride(),
                  QImage::Format_RGB32)
        .copy();
}

inline int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += (line[x] | 0xff000000u) == wanted;
    }
    return count;
}
