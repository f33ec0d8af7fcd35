#pragma once

#include "roomcore/roomcore_global.h"

#include <QString>

class RtcIceAddressRule;

// The ICE candidates written into another member's session description (its "a=candidate"
// lines), vetted before the connection takes the description: a candidate whose address
// the rule refuses, or a line that is no candidate, is taken out, every other line stays as
// it was sent (the description remains one the connection takes, its media lines, ICE
// credentials and "a=end-of-candidates" unchanged).  The candidates the member trickles
// later are vetted one by one (RtcSignal::candidateAddress).
//
// The description is read line by line as GStreamer reads it only where each line is in
// the plain form "<letter>=<value>" (lines end in CRLF or LF): GStreamer also takes a line
// that begins with a space, or with a space after "=", or that a lone CR cuts short, and
// a candidate hidden that way would pass unseen.  A description with such a line is
// refused whole; no WebRTC program writes one.
class ROOMCORE_EXPORT RtcSdpCandidates
{
public:
    // The description with the refused candidates taken out into kept, and how many in
    // dropped; false (kept empty) for a description not in the plain form.  A rule that
    // restricts nothing takes the description as it is.
    static bool vet(const QString &sdp, const RtcIceAddressRule &rule, QString *kept,
                    int *dropped = nullptr);
};
