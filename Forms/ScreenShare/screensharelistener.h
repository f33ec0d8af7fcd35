#pragma once

#include "Forms/ScreenShare/desktoplistener.h"

// What the overlay hears from its capturer, as signals: the target moved, the capture
// failed (0 no screen, 1 no window).
class ScreenShareListener : public DesktopListener
{
    Q_OBJECT
public:
    explicit ScreenShareListener(QObject *parent = nullptr);

    void onCapturerError(int code) override;
    void onCapturerEnded() override;
    void onCapturerTargetChanged(const QRect &rect) override;

    // "no desktop", "no window" or "capturer error", translated.
    static QString errorText(int code);

signals:
    void sigTargetChanged(const QRect &rect);
    void sigCapturerError(int code);
};
