// Forwarding point to timeline operations still to come; each answers its neutral value.
#include "interface/AeTimelineForwards.h"

namespace AE_TL {

namespace forward {

// The parameters are unnamed because none is read; the strings stay entirely the caller's, and
// false tells it that no template was taken.
bool SetExtraTemplate(AeTimeline *, int, const char *, const char *, bool, bool)
{
    return false;
}

bool SetTemplateInfo(AeTimeline *, const char *, bool)
{
    return false;
}

bool ReplaceAsset(AeTimeline *, const char *, const char *)
{
    return false;
}

void SetAssetCropInfo(AeTimeline *, const char *, int, float *) { }

void PreProcess(AeTimeline *) { }

// No plane is read and no stride is used, so the result is 0.0 whatever the picture's size.
float RenderYUV(AeTimeline *, const char *, const char *, const char *, int, int, int, int, int,
                bool)
{
    return 0.0f;
}

void SetTimelineLength(AeTimeline *, int, int64_t) { }

void SetFaceDetectInfo(AeTimeline *, const unsigned char *) { }

bool SetFilterRatio(AeTimeline *, float)
{
    return false;
}

// The record is not looked at here, neither its type nor its size, so this call gives no sign of
// whether a record was well formed.
void SetProperty(AeTimeline *, int, const AePropData &) { }

void SetMakeupItem(AeTimeline *, int, const char *) { }

void SetMakeupRatio(AeTimeline *, int, float) { }

// The answer is the same for each timeline, as the handle is not dereferenced.
bool IsMakeupEnabled(const AeTimeline *)
{
    return false;
}

bool IsMakeupInSticker(const AeTimeline *)
{
    return false;
}

void SetTemplateColor(AeTimeline *, const float *, const float *, const float *) { }

void SetUserInfo(AeTimeline *, const char *, const char *, const char *) { }

void SetMusicInfo(AeTimeline *, const char *, const char *, const char *, const char *) { }

void SetLyricsArtistInfo(AeTimeline *, const char *, const char *) { }

void SetLyricsLanguage(AeTimeline *, int) { }

void SetKtvTag(AeTimeline *, int) { }

void SetFontDir(AeTimeline *, const char *) { }

void SetEditMode(AeTimeline *, int) { }

bool SetLayerEffectEnable(AeTimeline *, const char *, int, bool)
{
    return false;
}

// Answers like SetLayerEffectEnable: false whether the caller asked to enable or to disable, so
// the result must not be read as the effect's state.
bool SetLayerEffectEnableById(AeTimeline *, const char *, int, bool)
{
    return false;
}

void SetLayerProperty(AeTimeline *, const char *, int, const AePropData &) { }

void TouchEvent(AeTimeline *, const float *, int, int, int) { }

void TouchStrength(AeTimeline *, float, float) { }

} // namespace forward

} // namespace AE_TL
