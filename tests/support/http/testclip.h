#pragma once

#include <QByteArray>
#include <QString>

// A short video made at test time with GStreamer's test source (gst-launch-1.0): colour
// bars, 160 x 90 at 5 frames a second, no sound, Motion JPEG in AVI (which records the
// length and an index up front, so a player knows the length at once and can seek).
// Empty when the tool is missing or fails; *error then says why.
QByteArray makeTestClip(int seconds, QString *error);
