#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcdevicesource.h"

#include <memory>

class QThread;

// Another source's devices, read once per kind in each turn of the calling thread's event
// loop: the questions one piece of work asks together (the devices an engine starts with,
// then whether they changed since the last class) read the machine once, where each read
// of the sound devices walks the whole ALSA configuration.  What comes or goes is seen by
// the first question after the event loop has run again.  A thread without an event loop
// reads its source every time.
//
// A read ahead reads every kind on a thread of its own; the first question after it takes
// those lists (waiting for them if they are not read yet) as the asking thread's reading
// of that turn, in place of reading the machine itself.
class ROOMCORE_EXPORT TurnDeviceSource : public RtcDeviceSource
{
public:
    explicit TurnDeviceSource(std::shared_ptr<const RtcDeviceSource> source);
    ~TurnDeviceSource() override;

    QVector<RtcDeviceInfo> devices(Kind kind) const override;
    void readAhead() const override;

private:
    struct Kept;
    // A list kept for `thread` is forgotten when that thread's event loop runs again.
    static void forgetAtNextTurn(const std::shared_ptr<Kept> &kept, int index, QThread *thread);
    std::shared_ptr<const RtcDeviceSource> m_source;
    std::shared_ptr<Kept> m_kept;
};
