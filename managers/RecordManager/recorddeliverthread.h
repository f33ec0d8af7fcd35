#pragma once

#include "roomcore/rtctypes.h"

#include <QMutex>
#include <QObject>

#include <memory>

// The recording's delivery worker: it lives on the thread "deliver_frame" and hands each
// composed frame to Roomcore's DeliverTask there, so the main thread never waits on the
// engine.  Its mutex is lent to each composition step.
class RecordDeliverThread : public QObject
{
    Q_OBJECT
public:
    RecordDeliverThread();

    std::shared_ptr<QMutex> mutex() const { return m_mutex; }

public slots:
    void onDeliverFrame(std::shared_ptr<rtc::VideoFrame> frame);

private:
    std::shared_ptr<QMutex> m_mutex;
};
