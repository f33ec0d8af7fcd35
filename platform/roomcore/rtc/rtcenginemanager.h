#pragma once

#include "roomcore/classroommodel.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/rtccamerachoice.h"
#include "roomcore/rtcmediapeer.h"
#include "roomcore/rtctypes.h"

#include <functional>
#include <memory>

class MattingWrapper;
class RtcCameraRoad;
class RtcPictureRoad;
class RtcVoiceRoad;
class RtcEffectTemplateFetcher;
class RtcDeviceSource;
class RtcEngineBase;
class RtcEventListener;
class RtcScreenSource;

// Makes and holds the one RTC engine.  The listener exists from the start, so signals
// can be connected before the engine is made; it outlives every engine.
class ROOMCORE_EXPORT RtcEngineManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static RtcEngineManager *instance();

    // type 0 in-house engine, 1 the parent company's SDK; false for an unknown type or
    // when the engine cannot start.  Asking again for the running type keeps the engine.
    bool initEngine(int type);
    // The type of the engine made last (the in-house engine before any).
    rtc::RtcType engineType() const { return m_type; }
    RtcEventListener *listener() const { return m_listener; }
    // Null before initEngine succeeds and after releaseEngine.
    RtcEngineBase *engine() const { return m_engine; }
    void releaseEngine();
    // The local camera's virtual background; its choice holds for every engine made.
    MattingWrapper *mattingWrapper() const { return m_matting; }
    // The own camera's road (plug-ins and background) on every engine's main camera.
    RtcCameraRoad *cameraRoad() const { return m_road.get(); }
    // The pictures received (super-resolution, screen-share enhancement) and the microphone
    // (howling detection) of every engine with members' media.
    RtcPictureRoad *pictureRoad() const { return m_pictures.get(); }
    RtcVoiceRoad *voiceRoad() const { return m_voices.get(); }
    // The folder of the class's effect template (holding "description.json"), empty for
    // none: the beauty effects of the own camera from the next frame on.
    void setEffectTemplate(const QString &folder);
    // The class's effect template package (ClassroomModel::effectsPackage; none without an
    // address): fetched from the class server, then set as the template.
    void useEffectTemplate(const ClassroomModel::WebPackage &package);

    // How long the local engines take to answer: they answer on the next turn of the event
    // loop (still never inside the call), as nothing on the other side is waited for.
    static constexpr int StateDelayMs = 0;
    // Makes the engine of a known type, with the listener, the device source and the
    // parent given; null when the engine cannot start.
    using EngineMaker = std::function<RtcEngineBase *(
        int type, RtcEventListener *listener, std::shared_ptr<const RtcDeviceSource> devices,
        QObject *parent)>;
    // Replaces what makes the engines from the next initEngine on (null: the local
    // engines, answering after StateDelayMs), until resetState.  The program keeps the local
    // engines: the test support installs engines that fail or answer late, which nothing
    // outside the process can make the local ones do.
    void setEngineMaker(EngineMaker maker);
    // Where the engines find the devices: the machine's (SystemDeviceSource, read once per
    // turn of the event loop) unless another source is given; it applies to the running
    // engine too.
    void setDeviceSource(std::shared_ptr<const RtcDeviceSource> devices);
    std::shared_ptr<const RtcDeviceSource> deviceSource() const { return m_devices; }
    // Where the engine of type 1 reads the screen it shares (RtcEngineQv's screen
    // capture); the program gives the one its screen share has.  It applies to the running
    // engine too.  Without one that engine's captures fail.
    void setScreenSource(std::shared_ptr<RtcScreenSource> source);

    // How the members' media travel in the engines made from the next initEngine on:
    // Synthetic, the pictures each program draws of the others in the one-machine room (the
    // default), or WebRtc, real connections between the programs (RtcMemberMedia) with the
    // configuration given.
    // WebRtc falls back to Synthetic where GStreamer lacks an element it needs or the media
    // module cannot be opened; the choice made is logged as the engine starts.
    enum class MediaMode {
        Synthetic,
        WebRtc,
    };
    void setMediaMode(MediaMode mode, const RtcMediaPeer::Config &config = {});
    MediaMode mediaMode() const { return m_mediaMode; }

    void resetState() override;

private:
    RtcEngineManager();
    ~RtcEngineManager() override;
    // Hands the background chosen to the camera road.
    void applyMatting();
    // What the cameras without a device show in the engines made: the test configuration's
    // "camera" (RtcCameraChoice), read as each engine is made.
    static RtcCameraPicture cameraPicture();

    RtcEventListener *m_listener = nullptr;
    MattingWrapper *m_matting = nullptr;
    std::unique_ptr<RtcCameraRoad> m_road;
    std::shared_ptr<RtcPictureRoad> m_pictures;
    std::shared_ptr<RtcVoiceRoad> m_voices;
    RtcEffectTemplateFetcher *m_effects = nullptr;
    RtcEngineBase *m_engine = nullptr;
    rtc::RtcType m_type = rtc::RtcTypeFenz;
    EngineMaker m_maker;
    std::shared_ptr<const RtcDeviceSource> m_devices;
    std::shared_ptr<RtcScreenSource> m_screenSource;
    MediaMode m_mediaMode = MediaMode::Synthetic;
    RtcMediaPeer::Config m_mediaConfig;
};
