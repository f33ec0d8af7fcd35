/*
 * Owns the one current engine and swaps it by type. initEngine builds the engine with the shared
 * listener, state delay and device source, releasing a previous one first, while resetState
 * returns those settings to their defaults. The engine pointer is null between release and the
 * next init.
 */
#include "rtcenginemanager.h"

#include "localrtcengine.h"
#include "rtcengineqv.h"
#include "rtceventlistener.h"
#include "systemdevicesource.h"

#include <QDebug>

RtcEngineManager *RtcEngineManager::instance()
{
    static RtcEngineManager manager;
    return &manager;
}

RtcEngineManager::RtcEngineManager()
    : m_listener(new RtcEventListener(this))
    , m_devices(std::make_shared<SystemDeviceSource>())
{
    Roomcore::registerRtcMetaTypes();
}

bool RtcEngineManager::initEngine(int type)
{
    journal("initEngine", { type });
    if (m_initFails) {
        qWarning() << "rtc engine failed to start";
        return false;
    }
    // Checked before anything is released, so an unknown type leaves the running engine untouched.
    if (type != rtc::RtcTypeFenz && type != rtc::RtcTypeQv) {
        qWarning() << "unknown rtc engine type" << type;
        return false;
    }
    // m_type outlives releaseEngine, so the engine pointer must be tested as well.
    if (m_engine && m_type == type)
        return true;
    releaseEngine();
    if (type == rtc::RtcTypeQv)
        m_engine = new RtcEngineQv(m_listener, m_stateDelayMs, m_devices, this);
    else
        m_engine = new LocalRtcEngine(m_listener, m_stateDelayMs, m_devices, this);
    m_type = static_cast<rtc::RtcType>(type);
    return true;
}

void RtcEngineManager::releaseEngine()
{
    journal("releaseEngine");
    if (!m_engine)
        return;
    // The channel is left while the engine still exists; resetState deletes it without this step.
    m_engine->leaveChannel();
    delete m_engine;
    m_engine = nullptr;
}

void RtcEngineManager::resetState()
{
    delete m_engine;
    m_engine = nullptr;
    m_type = rtc::RtcTypeFenz;
    m_initFails = false;
    m_stateDelayMs = 50;
    m_devices = std::make_shared<SystemDeviceSource>();
}

void RtcEngineManager::setDeviceSource(std::shared_ptr<const RtcDeviceSource> devices)
{
    m_devices = devices ? std::move(devices) : std::make_shared<SystemDeviceSource>();
    // A running engine gets the new source at once. The cast also matches RtcEngineQv, which
    // derives from LocalRtcEngine, and gives null when there is no engine.
    if (auto *local = qobject_cast<LocalRtcEngine *>(m_engine))
        local->setDeviceSource(m_devices);
}
