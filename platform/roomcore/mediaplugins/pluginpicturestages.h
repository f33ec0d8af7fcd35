// The plug-ins on the pictures received, as the RTC SDK runs them on its media thread:
// QVRtcSuperResolution doubles a member's picture that is shown larger than it came (its
// luma, on the GPU; the chroma follows by plain scaling), QVRtcScreenShareEnhance cleans the
// luma of a shared screen.  The GL context super-resolution renders on is made on this
// thread with the stages, at the first picture to upscale.
#pragma once

#include "glframe.h"
#include "i420frame.h"
#include "pluginstage.h"
#include "roomcore/rtcpicturestages.h"

#include <memory>

namespace rtchost {
class OffscreenGlContext;
}

class PluginPictureStages : public RtcPictureStages
{
public:
    explicit PluginPictureStages(const QString &pluginFolder);
    ~PluginPictureStages() override;

    QImage upscale(const QImage &frame, const QSize &target) override;
    QImage enhanceShare(const QImage &frame) override;

    // Doublings at most per picture: a quarter-size picture fills its tile.
    static constexpr int kMostDoublings = 2;

private:
    bool hasGl();
    // frame at twice its width and height; null when super-resolution does not work.
    QImage doubled(const QImage &frame);

    std::unique_ptr<rtchost::OffscreenGlContext> m_gl;
    bool m_glTried = false;
    PluginStage m_superResolution;
    PluginStage m_shareEnhance;
    GlFrame m_luma;
    rtchost::I420Frame m_in { 2, 2 };
    rtchost::I420Frame m_out { 2, 2 };
};
