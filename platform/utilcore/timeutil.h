#pragma once

#include "utilcore_global.h"

#include <QString>

// Milliseconds of the local wall clock since the epoch.
UTILCORE_EXPORT qint64 getNowMilliSecondTime();

// A duration as "mm:ss", or "h:mm:ss" from one hour on; negative durations read as 0.
UTILCORE_EXPORT QString timeToString(qint64 ms);

// The kind of the network in use: "Ethernet", "wifi", or "unknown".
UTILCORE_EXPORT QString getNetworkType();
