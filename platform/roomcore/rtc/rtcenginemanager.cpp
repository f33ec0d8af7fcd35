/*
 * Owns the engine in use and the helpers that outlast it: the listener, the background choice, the
 * roads and the template fetcher. The setters store what initEngine hands to the next engine, and
 * some pass it to the running one as well. initEngine makes the engine, configures it by its
 * class, releases the old one and points the camera road at the new one. The order of teardown
 * matters, since engine threads feed the roads.
 */
#include "rtcenginemanager.h"

#include "roomcore/configmanager.h"
#include "localrtcengine.h"
#include "mattingwrapper.h"
#include "rtccameraroad.h"
#include "rtcpictureroad.h"
#include "rtcvoiceroad.h"
#include "rtceffecttemplatefetcher.h"
#include "rtcengineqv.h"
#include "rtceventlistener.h"
#include "rtcscreensource.h"
#include "rtcvideoprocessor.h"
#include "systemdevicesource.h"
#include "turndevicesource.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Every type but RtcTypeQv gets a LocalRtcEngine, so initEngine turns unknown types away before
// calling this.
RtcEngineBase *makeLocalEngine(int type, RtcEventListener *listener,
                               std::shared_ptr<const RtcDeviceSource> devices, QObject *parent)
{
    if (type == rtc::RtcTypeQv)
        return new RtcEngineQv(listener, RtcEngineManager::StateDelayMs, std::move(devices),
                               parent);
    return new LocalRtcEngine(listener, RtcEngineManager::StateDelayMs, std::move(devices), parent);
}

// The machine's devices, read once per turn of the event loop (TurnDeviceSource).
std::shared_ptr<const RtcDeviceSource> machineDevices()
{
    return std::make_shared<TurnDeviceSource>(std::make_shared<SystemDeviceSource>());
}

} // namespace

// The manager is made on the first call and destroyed with the process's statics, which is why the
// constructor registers an earlier cleanup for the application's end.
RtcEngineManager *RtcEngineManager::instance()
{
    static RtcEngineManager manager;
    return &manager;
}

RtcEngineManager::RtcEngineManager()
    : m_listener(new RtcEventListener(this))
    , m_matting(new MattingWrapper)
    , m_road(std::make_unique<RtcCameraRoad>())
    , m_pictures(std::make_shared<RtcPictureRoad>())
    , m_voices(std::make_shared<RtcVoiceRoad>())
    , m_effects(new RtcEffectTemplateFetcher(this))
    , m_devices(machineDevices())
{
    Roomcore::registerRtcMetaTypes();
    m_matting->setParent(this);
    connect(m_matting, &MattingWrapper::mattingChanged, this, &RtcEngineManager::applyMatting);
    connect(m_effects, &RtcEffectTemplateFetcher::templateReady, this,
            &RtcEngineManager::setEffectTemplate);
    // The engine and the road's plug-ins end with the application, while what they use is
    // still there: the GL and plug-in libraries, and Qt's thread pool, which the synthetic
    // cameras' drawing uses (not at the end of the process, after theirs).  The engine
    // first: its threads feed the camera road.
    qAddPostRoutine([] {
        // qAddPostRoutine takes a plain function, so the lambda captures nothing and asks for the
        // instance.
        RtcEngineManager *manager = RtcEngineManager::instance();
        delete manager->m_engine;
        manager->m_engine = nullptr;
        manager->m_road->shutDown();
        manager->m_pictures->shutDown();
        manager->m_voices->shutDown();
    });
}

RtcEngineManager::~RtcEngineManager()
{
    // The engine first: its threads (the synthetic cameras) feed the camera road.  Then the
    // roads' threads end.
    delete m_engine;
    // After an application's end the pointer is already null here and the delete above does
    // nothing.
    m_engine = nullptr;
    m_road.reset();
    // Engines are given shares of these two roads, so they are shut down explicitly instead of
    // relying on the last owner. The application's cleanup may have done it already, so shutDown
    // has to bear a second call.
    m_pictures->shutDown();
    m_voices->shutDown();
}

void RtcEngineManager::useEffectTemplate(const ClassroomModel::WebPackage &package)
{
    journal("useEffectTemplate", package.url, package.name);
    m_effects->fetch(package);
}

// Reached from the fetcher's answer and from direct callers alike; the last call wins.
void RtcEngineManager::setEffectTemplate(const QString &folder)
{
    journal("setEffectTemplate", folder);
    m_road->setEffectTemplate(folder);
}

bool RtcEngineManager::initEngine(int type)
{
    journal("initEngine", type);
    if (type != rtc::RtcTypeFenz && type != rtc::RtcTypeQv) {
        qWarning() << "unknown rtc engine type" << type;
        return false;
    }
    // A running engine of the same type is kept with the settings it was made with. After
    // setMediaMode, for example, initEngine with that type returns true here and the new mode
    // waits until an engine is made again.
    if (m_engine && m_type == type)
        return true;
    // The old engine is still running at this point, so a failure below leaves it and m_type
    // untouched.
    RtcEngineBase *made = m_maker ? m_maker(type, m_listener, m_devices, this)
                                  : makeLocalEngine(type, m_listener, m_devices, this);
    if (!made) {
        qWarning() << "rtc engine failed to start";
        return false;
    }
    if (auto *local = qobject_cast<LocalRtcEngine *>(made)) {
        local->setCameraPicture(cameraPicture());
        QString missing;
        // A fallback leaves m_mediaMode at WebRtc: mediaMode() tells the mode asked for, and the
        // check is repeated for the next engine.
        if (m_mediaMode == MediaMode::WebRtc && !RtcMediaPeer::isAvailable(&missing)) {
            qWarning().noquote() << "rtc: synthetic media: WebRTC lacks" << missing;
        } else if (m_mediaMode == MediaMode::WebRtc) {
            qInfo() << "rtc: members' media through WebRTC";
            // A copy, so that the picture road is added for this engine without changing the
            // stored configuration.
            RtcMediaPeer::Config config = m_mediaConfig;
            config.pictures = m_pictures;
            local->setVoiceRoad(m_voices);
            local->enableMemberMedia(config);
        } else {
            qInfo() << "rtc: synthetic media";
        }
    }
    if (auto *qv = qobject_cast<RtcEngineQv *>(made))
        qv->setScreenSource(m_screenSource);
    // Only now, with the new engine made and set up, does the old one leave its channel and go.
    releaseEngine();
    m_engine = made;
    m_type = static_cast<rtc::RtcType>(type);
    // The road outlives engines while the processor belongs to one, so each new engine needs the
    // target set again.
    m_road->setTarget(m_engine->getMainCameraProcessor());
    return true;
}

RtcCameraPicture RtcEngineManager::cameraPicture()
{
    const RtcCameraChoice choice
        = RtcCameraChoice::fromText(ConfigManager::getTestConfig(QStringLiteral("camera")));
    // A refused setting is only logged; the picture in the choice is returned either way.
    if (!choice.refused.isEmpty())
        qWarning().noquote() << "rtc: test configuration \"camera\":" << choice.refused
                             << "- cameras without a device show the person";
    else if (choice.picture == RtcCameraPicture::ColourBars)
        qInfo() << "rtc: cameras without a device show colour bars";
    return choice.picture;
}

void RtcEngineManager::applyMatting()
{
    m_road->setBackground(m_matting->mattingType(), m_matting->mattingPicture());
}

void RtcEngineManager::releaseEngine()
{
    journal("releaseEngine");
    if (!m_engine)
        return;
    // The channel is left while the engine is still whole and m_engine still points to it.
    m_engine->leaveChannel();
    delete m_engine;
    m_engine = nullptr;
}

void RtcEngineManager::resetState()
{
    // Unlike releaseEngine, this deletes the engine without calling leaveChannel first.
    delete m_engine;
    m_engine = nullptr;
    m_type = rtc::RtcTypeFenz;
    m_maker = nullptr;
    m_mediaMode = MediaMode::Synthetic;
    m_mediaConfig = RtcMediaPeer::Config();
    m_devices = machineDevices();
    m_screenSource.reset();
    // Cancelled before the template is cleared, so that a late answer cannot set one again.
    m_effects->cancel();
    m_road->setEffectTemplate(QString());
    m_road->setBackground(MattingWrapper::NoBackground, QImage());
    m_road->start();
}

void RtcEngineManager::setScreenSource(std::shared_ptr<RtcScreenSource> source)
{
    // Kept even when no engine of type 1 runs; initEngine passes it to the next one.
    m_screenSource = std::move(source);
    if (auto *qv = qobject_cast<RtcEngineQv *>(m_engine))
        qv->setScreenSource(m_screenSource);
}

void RtcEngineManager::setMediaMode(MediaMode mode, const RtcMediaPeer::Config &config)
{
    m_mediaMode = mode;
    m_mediaConfig = config;
}

void RtcEngineManager::setEngineMaker(EngineMaker maker)
{
    m_maker = std::move(maker);
}

void RtcEngineManager::setDeviceSource(std::shared_ptr<const RtcDeviceSource> devices)
{
    // Null brings back the machine's own devices, so m_devices is never empty for an engine.
    m_devices = devices ? std::move(devices) : machineDevices();
    if (auto *local = qobject_cast<LocalRtcEngine *>(m_engine))
        local->setDeviceSource(m_devices);
}
