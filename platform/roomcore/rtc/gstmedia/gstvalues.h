#pragma once

#include <QVariant>
#include <QVariantMap>

typedef struct _GstStructure GstStructure;
typedef struct _GValue GValue;

// GStreamer's values read into plain ones.

// A structure's fields by name, each read by gstPlainValue; fields of no plain kind are left
// out.
QVariantMap gstPlainStructure(const GstStructure *structure);
// A number, truth value or text as it is, an enum by its short name, a structure as a map;
// invalid for anything else.
QVariant gstPlainValue(const GValue *value);
// The level element's loudest channel's peak of the last interval in dBFS (-HUGE_VAL: none).
double gstPeakDb(const GstStructure *levelMessage);
// rtcAudioLevel's scale: one step per 6 dB above -60 dBFS, 10 at full scale.
int levelOfPeakDb(double db);
