/*
 * Gives the interface's virtual destructor a single definition in this library.
 */
#include "rtcdevicesource.h"

RtcDeviceSource::~RtcDeviceSource() = default;
