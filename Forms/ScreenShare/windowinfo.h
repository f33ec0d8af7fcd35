#pragma once

#include "app/Util/systeminfo.h"

// One source the teacher can share: a window (`window` set) or a whole screen (`screen`
// set, title "desktop<n>").
using WindowInfo = CaptureSourceInfo;
