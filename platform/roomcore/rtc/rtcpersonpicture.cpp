/*
 * Draws a swaying photograph as video frames. Each picture size gets an enlarged copy of the
 * photograph, kept in m_scaled, and a frame is a window cut from that copy at a place computed
 * from the frame number alone. The enlargement and the window's place both rest on swayOf, which
 * keeps the window inside the copy. Where there is no photograph, or it cannot be scaled, the test
 * pattern is drawn instead.
 */
#include "rtcpersonpicture.h"

#include <QDebug>

#include <cstring>
#include <numeric>

namespace {

// The scaled photographs kept: the engine's pictures have one size, the tests a few.
constexpr size_t kScaledKept = 3;

// To and fro between -amplitude and amplitude, one step at a time, from 0 upwards.
int triangle(quint64 step, int amplitude)
{
    // The amplitude must be at least 1, or the remainder below divides by zero; swayOf sees to
    // that. With amplitude 12 the period is 48: step 0 gives 0, step 12 gives 12, step 36 gives
    // -12 and step 48 is back at 0.
    const quint64 period = 4 * quint64(amplitude);
    const int phase = int((step + quint64(amplitude)) % period);
    return amplitude - qAbs(phase - 2 * amplitude);
}

} // namespace

RtcPersonPicture::RtcPersonPicture()
    : RtcPersonPicture(programPhoto())
{ }

RtcPersonPicture::RtcPersonPicture(const QImage &photo)
    : m_photo(photo.isNull() ? QImage() : photo.convertToFormat(QImage::Format_RGB32))
{ }

QImage RtcPersonPicture::programPhoto()
{
    static const QImage photo = [] {
        const QImage read(QStringLiteral(":/camera/person.jpg"));
        if (read.isNull())
            qWarning().noquote() << "rtc: the camera's photograph :/camera/person.jpg cannot be "
                                    "read; cameras without a device show colour bars";
        return read.convertToFormat(QImage::Format_RGB32);
    }();
    return photo;
}

QSize RtcPersonPicture::swayOf(const QSize &size)
{
    // About 12 and 5 pixels at 640 x 360.
    return QSize(qMax(1, size.width() / 50), qMax(1, size.height() / 72));
}

QPoint RtcPersonPicture::swayAt(quint64 frameNumber, const QSize &size)
{
    const QSize sway = swayOf(size);
    // Across on the odd frames, up and down on the even ones.
    return QPoint(triangle((frameNumber + 1) / 2, sway.width()),
                  triangle(frameNumber / 2, sway.height()));
}

quint64 RtcPersonPicture::periodFrames(const QSize &size)
{
    const QSize sway = swayOf(size);
    // An axis repeats after 4 * amplitude steps and moves every second frame, hence the 8. At 640
    // x 360 this is lcm(96, 40) = 480 frames.
    return std::lcm(8 * quint64(sway.width()), 8 * quint64(sway.height()));
}

const QImage &RtcPersonPicture::scaledFor(const QSize &size)
{
    for (const auto &kept : m_scaled) {
        if (kept.first == size)
            return kept.second;
    }
    const QSize sway = swayOf(size);
    const QSize cover(size.width() + 2 * sway.width(), size.height() + 2 * sway.height());
    QImage scaled = m_photo.scaled(cover, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    if (!scaled.isNull()) {
        scaled = scaled
                     .copy((scaled.width() - cover.width()) / 2,
                           (scaled.height() - cover.height()) / 2, cover.width(), cover.height())
                     .convertToFormat(QImage::Format_RGB32);
    }
    if (scaled.size() != cover)
        scaled = QImage();
    // The entry made first goes, however recently it was drawn. A null result is kept too, so a
    // size that failed is not scaled again for every frame.
    if (m_scaled.size() >= kScaledKept)
        m_scaled.erase(m_scaled.begin());
    m_scaled.emplace_back(size, scaled);
    return m_scaled.back().second;
}

void RtcPersonPicture::draw(QImage &picture, const QImage &label, quint64 frameNumber)
{
    // Pixels only, no QPainter: a painter's state takes the application's font, which a
    // video thread must not touch.
    if (picture.isNull() || picture.format() != QImage::Format_RGB32)
        return;
    const QSize size = picture.size();
    const QImage none;
    const QImage &scaled = m_photo.isNull() ? none : scaledFor(size);
    if (scaled.isNull()) {
        rtcDrawTestPattern(picture, label, frameNumber);
        return;
    }
    const QSize sway = swayOf(size);
    // swayAt lies between -sway and sway, so this runs from 0 to 2 * sway. At 640 x 360 the copy
    // is 664 x 370 and frame 0 starts at (12, 5).
    const QPoint at = QPoint(sway.width(), sway.height()) + swayAt(frameNumber, size);
    const int w = size.width();
    const int h = size.height();
    const int bandHeight = h / 3;
    // A label of another size or format is ignored, as its rows are copied with the picture's own
    // row length.
    const bool band = label.width() == w && label.height() == bandHeight
        && label.format() == QImage::Format_RGB32;
    const size_t rowBytes = size_t(w) * sizeof(QRgb);
    for (int y = 0; y < h; ++y) {
        const uchar *from = band && y < bandHeight
            ? label.constScanLine(y)
            : scaled.constScanLine(at.y() + y) + size_t(at.x()) * sizeof(QRgb);
        std::memcpy(picture.scanLine(y), from, rowBytes);
    }
}

QImage RtcPersonPicture::frame(const QImage &label, quint64 frameNumber, const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    draw(picture, label, frameNumber);
    return picture;
}
