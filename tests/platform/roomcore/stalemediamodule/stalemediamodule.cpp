// A media module of another build: its entry is there and its table would serve, but it is
// of a version this Roomcore does not take.
#include "roomcore/rtcmediamoduleapi.h"

namespace {

bool isAvailable(QString *)
{
    return true;
}

RtcMediaBackend *makeBackend(const RtcMediaPeer::Config &, RtcMediaBackendHost *)
{
    return nullptr;
}

} // namespace

extern "C" Q_DECL_EXPORT const RtcMediaModuleApi *tarvinRtcMediaModule()
{
    static const RtcMediaModuleApi api { kRtcMediaModuleVersion + 1, &isAvailable, &makeBackend };
    return &api;
}
