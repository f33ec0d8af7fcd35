#include "rtcdevicesource.h"

RtcDeviceSource::~RtcDeviceSource() = default;

void RtcDeviceSource::readAhead() const { }
