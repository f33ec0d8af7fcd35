// The own camera's plug-ins, in the order the RTC SDK runs them on the media thread:
// QVRtcFaceDetect finds the faces and fills the face-information block, QVRtcBeauty renders
// the class's template over the camera texture with that block, QVRtcVideoDenoise cleans
// the picture.  The GL context the plug-ins render on is made on this thread with the
// stages and is current on it for their life.
#pragma once

#include "AeFaceDetectInfo.h"
#include "glframe.h"
#include "i420frame.h"
#include "pluginstage.h"
#include "roomcore/rtccamerastages.h"
#include "templatecheck.h"

#include <memory>
#include <string>

namespace rtchost {
class OffscreenGlContext;
}

class PluginCameraStages : public RtcCameraStages
{
public:
    explicit PluginCameraStages(const QString &pluginFolder);
    ~PluginCameraStages() override;

    bool setEffectTemplate(const QString &folder, QString *error) override;
    bool detectFaces(const QImage &frame, QVector<QRectF> *faces) override;
    bool effectsNeedFaces() const override;
    QImage applyEffects(const QImage &frame) override;
    QImage denoise(const QImage &frame) override;

    // The face kit's model the host hands QVRtcFaceDetect, in the plug-in folder.
    static QString faceModelPath(const QString &pluginFolder);
    // The description file of a template folder.
    static constexpr const char *kTemplateDescription = "description.json";

private:
    // The GL context, made at the first need; false where none can be made here.
    bool hasGl();
    // Makes the face detection's engine from its model at the first need.
    bool faceDetectionReady();
    // Whether QVRtcBeauty's catalogue knows an effect; null without the plug-in.
    KnownEffect knownEffect();
    // Hands the template waiting to the beauty component.
    void loadTemplate();

    QString m_folder;
    std::unique_ptr<rtchost::OffscreenGlContext> m_gl;
    bool m_glTried = false;
    PluginStage m_detect;
    PluginStage m_beauty;
    PluginStage m_denoise;
    bool m_detectModelSet = false;
    std::string m_templateRoot;
    bool m_templateWaiting = false;
    bool m_templateLoaded = false;
    // The template's effects are drawn on faces (its description's "detect").
    bool m_templateOnFaces = false;
    AeFaceDetectInfo m_faces {};
    bool m_facesFresh = false;
    GlFrame m_camera;
    rtchost::I420Frame m_in { 2, 2 };
    rtchost::I420Frame m_out { 2, 2 };
};
