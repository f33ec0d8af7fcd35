// The timeline operations the engine interface hands settings, extra templates and YUV
// input to, reached through one place.  Each forwards to the AeTimeline operation of the
// same name; the handle is never null here.
#pragma once

#include "engine/AePropData.h"

#include <cstdint>

namespace AE_TL {

// A forward declaration is enough because the functions below only pass the pointer on; callers
// need not include the timeline's own header.
class AeTimeline;

namespace forward {

bool SetExtraTemplate(AeTimeline *t, int slot, const char *root, const char *text, bool isFile,
                      bool queue);
bool SetTemplateInfo(AeTimeline *t, const char *text, bool isFile);
bool ReplaceAsset(AeTimeline *t, const char *id, const char *path);
// The values are not const, unlike the other float arrays here, so a caller cannot pass constant
// data without a copy.
void SetAssetCropInfo(AeTimeline *t, const char *id, int rotation, float *values);
void PreProcess(AeTimeline *t);
// Each plane has its own stride, and no buffer length is passed: the caller must make sure the
// planes cover the width and height it names.
float RenderYUV(AeTimeline *t, const char *y, const char *u, const char *v, int strideY,
                int strideU, int strideV, int width, int height, bool mirror);
void SetTimelineLength(AeTimeline *t, int type, int64_t value);
void SetFaceDetectInfo(AeTimeline *t, const unsigned char *block);
bool SetFilterRatio(AeTimeline *t, float ratio);
void SetProperty(AeTimeline *t, int number, const AePropData &value);
void SetMakeupItem(AeTimeline *t, int type, const char *config);
void SetMakeupRatio(AeTimeline *t, int type, float ratio);
// Takes a const handle, so code that holds the timeline read-only can ask.
bool IsMakeupEnabled(const AeTimeline *t);
bool IsMakeupInSticker(const AeTimeline *t);
void SetTemplateColor(AeTimeline *t, const float *color1, const float *color2, const float *color3);
void SetUserInfo(AeTimeline *t, const char *timeInfo, const char *userId1, const char *userId2);
// Four strings of one type in a row: the compiler does not notice two that are swapped, so keep to
// this order.
void SetMusicInfo(AeTimeline *t, const char *mainSinger, const char *lyricsWriter,
                  const char *songWriter, const char *album);
void SetLyricsArtistInfo(AeTimeline *t, const char *songName, const char *artist);
void SetLyricsLanguage(AeTimeline *t, int language);
void SetKtvTag(AeTimeline *t, int tag);
void SetFontDir(AeTimeline *t, const char *folder);
void SetEditMode(AeTimeline *t, int mode);
bool SetLayerEffectEnable(AeTimeline *t, const char *id, int position, bool enable);
// Has the same parameter types as SetLayerEffectEnable, but the integer is a kind and not a
// position; calling the wrong one of the two still compiles.
bool SetLayerEffectEnableById(AeTimeline *t, const char *id, int kind, bool enable);
void SetLayerProperty(AeTimeline *t, const char *id, int type, const AePropData &value);
void TouchEvent(AeTimeline *t, const float *points, int count, int action, int mode);
void TouchStrength(AeTimeline *t, float first, float second);

} // namespace forward

} // namespace AE_TL
