#pragma once

#include <QString>

// The tips shown when the class ends by an error, by the code the engine or the
// synchronisation channel reports.  Empty: the classroom window's default text.
QString rtcErrorTip(int code);
QString syncChannelErrorTip(int code);
QString syncServerErrorTip(int code);
