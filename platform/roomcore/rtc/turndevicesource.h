#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcdevicesource.h"

#include <memory>

// Another source's devices, read once per kind in each turn of the calling thread's event
// loop: the questions one piece of work asks together (the devices an engine starts with,
// then whether they changed since the last class) read the machine once, where each read
// of the sound devices walks the whole ALSA configuration.  What comes or goes is seen by
// the first question after the event loop has run again.  A thread without an event loop
// reads its source every time.
class ROOMCORE_EXPORT TurnDeviceSource : public RtcDeviceSource
{
public:
    explicit TurnDeviceSource(std::shared_ptr<const RtcDeviceSource> source);
    ~TurnDeviceSource() override;

    QVector<RtcDeviceInfo> devices(Kind kind) const override;

private:
    struct Kept;
    std::shared_ptr<const RtcDeviceSource> m_source;
    std::shared_ptr<Kept> m_kept;
};
