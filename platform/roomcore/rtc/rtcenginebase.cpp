/*
 * Holds what engines have in common: the frame processors, made when first asked for and then
 * handed out again, and the switch of the second camera's stream. Callers share ownership, so a
 * processor can outlive the engine.
 */
#include "rtcenginebase.h"

#include "rtcvideoprocessor.h"

RtcEngineBase::RtcEngineBase(QObject *parent)
    : QObject(parent)
{ }

RtcEngineBase::~RtcEngineBase() = default;

std::shared_ptr<RtcVideoProcessor> RtcEngineBase::getMainCameraProcessor()
{
    if (!m_mainProcessor)
        m_mainProcessor = std::make_shared<RtcVideoProcessor>();
    return m_mainProcessor;
}

std::shared_ptr<RtcVideoProcessor> RtcEngineBase::getMinorCameraProcessor()
{
    if (!m_minorProcessor)
        m_minorProcessor = std::make_shared<RtcVideoProcessor>();
    return m_minorProcessor;
}

std::shared_ptr<RtcVideoProcessor> RtcEngineBase::getRemoteVideoProcessor(const QString &userId)
{
    // operator[] adds an empty entry for a new user, and the reference lets the new processor be
    // stored there without a second lookup.
    std::shared_ptr<RtcVideoProcessor> &processor = m_remoteProcessors[userId];
    if (!processor)
        processor = std::make_shared<RtcVideoProcessor>();
    return processor;
}

std::shared_ptr<RtcVideoProcessor> RtcEngineBase::getUserVideoProcessor(const QString &userId)
{
    std::shared_ptr<RtcVideoProcessor> &processor = m_userProcessors[userId];
    if (!processor)
        processor = std::make_shared<RtcVideoProcessor>();
    return processor;
}

void RtcEngineBase::enableMinorVideo(bool enable)
{
    m_minorVideo = enable;
}
