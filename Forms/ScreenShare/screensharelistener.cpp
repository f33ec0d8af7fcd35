/*
 * Turns the capturer's callbacks into Qt signals that the overlay can connect to; the end of a
 * capture is only logged and raises no signal.
 */
#include "Forms/ScreenShare/screensharelistener.h"

#include <glog/logging.h>

ScreenShareListener::ScreenShareListener(QObject *parent)
    : DesktopListener(parent)
{ }

QString ScreenShareListener::errorText(int code)
{
    switch (code) {
    case 0:
        return tr("no desktop");
    case 1:
        return tr("no window");
    default:
        return tr("capturer error");
    }
}

void ScreenShareListener::onCapturerError(int code)
{
    LOG(INFO) << "ScreenShareListener onCapturerError: " << code << " "
              << errorText(code).toStdString();
    emit sigCapturerError(code);
}

void ScreenShareListener::onCapturerEnded()
{
    LOG(INFO) << "ScreenShareListener onCapturerEnded";
}

void ScreenShareListener::onCapturerTargetChanged(const QRect &rect)
{
    // Emitted before logging, so directly connected slots have already handled the new rectangle
    // when the log line is written.
    emit sigTargetChanged(rect);
    LOG(INFO) << "ScreenShareListener onCapturerTargetChanged rect left: " << rect.left()
              << " right: " << rect.right() << " top: " << rect.top()
              << " bottom: " << rect.bottom();
}
