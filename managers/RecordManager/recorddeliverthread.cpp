#include "managers/RecordManager/recorddeliverthread.h"

#include "roomcore/delivertask.h"

#include <QMutexLocker>

RecordDeliverThread::RecordDeliverThread()
    : m_mutex(std::make_shared<QMutex>())
{ }

void RecordDeliverThread::onDeliverFrame(std::shared_ptr<rtc::VideoFrame> frame)
{
    {
        // Waits for a composition step that is running to end.
        QMutexLocker locker(m_mutex.get());
    }
    DeliverTask::instance()->deliverFrame(rtc::FenzChannelRecord, std::move(frame));
}
