/*
 * Takes a widget's picture or a ready image, puts the chosen backdrop behind it and writes it as a
 * PNG. The three public ways in build on each other: shoot shows the widget and calls shootShown,
 * which grabs it and calls save. A failure at any step clears one shared flag that is not set
 * again, so a program can take all its shots and ask once at the end.
 */
#include "screenshots/screenshotcamera.h"

#include "app/Controls/dpiutil.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int kMargin = 16;

QImage onPlainBackdrop(const QImage &window)
{
    // The margin counts on both sides: a 100 x 50 picture gives a 132 x 82 result.
    QImage result(window.width() + 2 * kMargin, window.height() + 2 * kMargin,
                  QImage::Format_ARGB32);
    result.fill(QColor(232, 232, 232));
    QPainter painter(&result);
    painter.drawImage(kMargin, kMargin, window);
    return result;
}

QImage onCheckeredBackdrop(const QImage &window)
{
    QImage result(window.width() + 2 * kMargin, window.height() + 2 * kMargin,
                  QImage::Format_ARGB32);
    QPainter painter(&result);
    const int cell = 8;
    for (int y = 0; y < result.height(); y += cell) {
        for (int x = 0; x < result.width(); x += cell) {
            // Neighbouring cells differ in parity: (0,0) sums to 0 and is dark, (8,0) sums to 1
            // and is light, (8,8) sums to 2 and is dark again.
            const bool dark = ((x / cell) + (y / cell)) % 2 == 0;
            painter.fillRect(x, y, cell, cell,
                             dark ? QColor(222, 222, 222) : QColor(242, 242, 242));
        }
    }
    painter.drawImage(kMargin, kMargin, window);
    return result;
}

QImage withBackdrop(const QImage &image, ScreenshotCamera::Backdrop backdrop)
{
    switch (backdrop) {
    case ScreenshotCamera::Backdrop::Plain:
        return onPlainBackdrop(image);
    case ScreenshotCamera::Backdrop::Checkered:
        return onCheckeredBackdrop(image);
    case ScreenshotCamera::Backdrop::None:
        break;
    }
    return image;
}

} // namespace

// The factor is read once here, so the file names keep it for the camera's lifetime; 1.5 gives
// "_x1.5".
ScreenshotCamera::ScreenshotCamera(const QDir &folder, Backdrop backdrop)
    : m_folder(folder)
    , m_suffix(QStringLiteral("_x") + QString::number(DpiUtil::factor()))
    , m_backdrop(backdrop)
{ }

void ScreenshotCamera::shoot(QWidget *widget, const QString &name)
{
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget)) {
        std::fprintf(stderr, "%s: window never exposed\n", qPrintable(name));
        m_ok = false;
        return;
    }
    shootShown(widget, name);
    widget->hide();
}

void ScreenshotCamera::shootShown(QWidget *widget, const QString &name)
{
    // qWait keeps the event loop running, so pending layout and paint events are handled before
    // the grab.
    QTest::qWait(50);
    save(widget->grab().toImage(), name);
}

void ScreenshotCamera::save(const QImage &image, const QString &name)
{
    const QString path = m_folder.filePath(name + m_suffix + QStringLiteral(".png"));
    const bool saved = withBackdrop(image, m_backdrop).save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    m_ok = m_ok && saved;
}
