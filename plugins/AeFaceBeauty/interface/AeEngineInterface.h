// The exported engine interface of QVRtcBeauty: functions over opaque timeline handles
// ("h", made by AE_CreateTLHandle), the engine's start and stop, the property-index table,
// the callback table, the process-wide camera values and the picture loader.  The AE_
// functions take C++ types and keep C++ linkage; stbimgLoadBitmap has C linkage.  A null
// handle is never a fault: each function then answers its neutral value.  No exception
// leaves any of them.
#pragma once

#include "engine/AePropData.h"
#include "timeline/AeAssetKind.h"

#include <cstdint>
#include <string>
#include <vector>

#define AE_EXPORT __attribute__((visibility("default")))

namespace AE_TL {
class AeEffectInterface;
struct AeClipInfo;

enum AEResizeType : int { AeResizeNone = 0 };
enum AESettingType : int { AeSetting0 = 0, AeSetting1 = 1, AeSetting2 = 2 };
// Media description a caller may ask for; the engine never fills it.
struct AeMediaInfo;
} // namespace AE_TL

// The callback table, slots 1 to 9 in the order AE_RegsiterCallback takes them.
using AeDecodeImageCallback = void (*)(const char *path, int *width, int *height, void **pixels);
using AeCallback2 = void *(*)(int, int);
using AeCallback3 = void (*)(void *, int);
using AeCallback4 = void (*)(void *, unsigned char *, int);
using AeCallback5 = void (*)(void *);
using AeCallback6 = void (*)(unsigned char *, int, int64_t);
using AeCallback7 = void (*)(const char *, const char *, const char *, const std::vector<int> &,
                             int, unsigned, int, int, int, int, int, float, int, int, void *,
                             std::vector<float> &, int, unsigned, float);
// Answers a text in a new buffer of the C heap and its length plus one.
using AeHostNameCallback = void (*)(char **text, int *length);
using AeCallback9 = void (*)(const char *, const char *, const char *, int, int, int, int, float,
                             std::vector<int> &);

// ---- Engine start and stop, handles ----
AE_EXPORT int AE_StartEngine(const char *, const char *, bool);
AE_EXPORT void AE_TerminateEngine();
AE_EXPORT int AE_GetVersion();
AE_EXPORT void *AE_CreateTLHandle(int creationArg);
AE_EXPORT void AE_ReleaseTLHandle(void **handle);
AE_EXPORT void AE_Release(void *h);
AE_EXPORT void AE_ReleaseGL(void *h);
AE_EXPORT void AE_RenderPrepare();
AE_EXPORT void AE_RegsiterCallback(AeDecodeImageCallback decodeImage, AeCallback2 callback2,
                                   AeCallback3 callback3, AeCallback4 callback4,
                                   AeCallback5 callback5, AeCallback6 callback6,
                                   AeCallback7 callback7, AeHostNameCallback hostName,
                                   AeCallback9 callback9);

// ---- Templates, serialisation and editing ----
AE_EXPORT bool AE_SetTemplate(void *h, const char *root, const char *text, bool isFile,
                              bool addMusic, int targetWidth, int targetHeight);
AE_EXPORT bool AE_SetExtraTemplate(void *h, int nType, const char *root, const char *text,
                                   bool isFile, bool queue);
AE_EXPORT bool AE_SetTemplateInfo(void *h, const char *text, bool isFile);
AE_EXPORT bool AE_CreateEmptyTemplate(void *h, int width, int height, int frameRate);
AE_EXPORT bool AE_LoadDummyTemplate(void *h, int width, int height, bool bCam);
AE_EXPORT int64_t AE_Deserialize(void *h, const char *root, const char *file, const char *pics,
                                 bool isFile, bool scrambled, bool noCreate);
AE_EXPORT void AE_Serialization(void *h, const char *path, bool scramble);
AE_EXPORT void AE_EncodeTemplate(const char *sourcePath, const char *targetPath);
AE_EXPORT int64_t AE_InsertIndex(void *h, int index, const char *pics, AE_TL::AeClipInfo *clips);
AE_EXPORT std::string AE_AddLayer(void *h, int index, const char *filePath, AE_TL::AEAssetType type,
                                  int64_t start, int64_t end, int64_t offset,
                                  AE_TL::AEResizeType resizeType, bool bDecodeAudio,
                                  bool bAddImageFilter, bool bHide, bool bExtAudio, int hostValue);
AE_EXPORT bool AE_RemoveLayer(void *h, const char *layerId);
AE_EXPORT void *AE_AddWaterMark(void *h, void *pixels, int width, int height, float x, float y,
                                float scale, float alpha);
AE_EXPORT void AE_RemoveWaterMark(void *h);
AE_EXPORT void AE_AdjustDuration(void *h, int frames, int atFrame);
AE_EXPORT void *AE_PreAsset(void *h, void *pixels, int pictureWidth, int pictureHeight,
                            int viewWidth, int viewHeight, int mode);
AE_EXPORT void AE_PreProcess(void *h, int value);
AE_EXPORT void AE_ReleasePreAsset(void *h);
AE_EXPORT bool AE_ReplaceAsset(void *h, const char *srcId, const char *path);
AE_EXPORT void AE_SetAssetCropInfo(void *h, const char *id, int rotation, float *values);
AE_EXPORT int AE_GetAssetInfo(void *h, const char *id, int &width, int &height);
AE_EXPORT void AE_SetCachePath(void *h, const char *path);

// ---- Rendering, camera and clock ----
AE_EXPORT void AE_FreeFboByTexId(void *h, unsigned texture);
AE_EXPORT unsigned AE_GetTimelineOutput(void *h, bool unbind);
AE_EXPORT unsigned AE_GetOutputTexFromLayer(void *h, std::string layerId);
// renderType 1: time in ms; 2: frame; 3: percent.  Answers the progress in percent.
AE_EXPORT float AE_RenderTimeline(void *h, int renderType, int64_t time, int width, int height,
                                  int outputMode, unsigned *outTexture);
AE_EXPORT float AE_RenderYUV(void *h, char *unused, char *y, char *u, char *v, int strideY,
                             int strideU, int strideV, int width, int height, bool mirror);
AE_EXPORT void AE_RenderOrigin(void *h, bool renderOrigin);
AE_EXPORT void AE_Seek(void *h, int64_t ms);
AE_EXPORT void AE_SetTimelineSize(void *h, int width, int height);
AE_EXPORT void AE_GetTimelineSize(void *h, int &width, int &height);
AE_EXPORT void AE_SetTimelineLength(void *h, int type, int64_t value);
AE_EXPORT int64_t AE_GetDuration(void *h);
AE_EXPORT float AE_GetFrameDuration(void *h);
AE_EXPORT int AE_GetTemplateVersion(void *h);
AE_EXPORT int AE_GetDetectFlag(void *h);
AE_EXPORT int AE_GetTriggerFlag(void *h);
// mirrorMode: 0 none, 1 left-right, 2 top-bottom, 3 both; secondTexture 0xFFFFFFFF: none.
AE_EXPORT void AE_SetCameraTex(void *h, unsigned texture, int width, int height, int mirrorMode,
                               float rotationDegrees, unsigned secondTexture, int textureType);
AE_EXPORT void AE_SetCameraCrop(void *h, int width, int height);
AE_EXPORT void AE_SetCameraId(int id);
AE_EXPORT void AE_SetCameraDir(int direction);

// ---- Settings ----
AE_EXPORT void AE_SetFaceDetectInfo(void *h, unsigned char *block);
AE_EXPORT bool AE_SetFilterRatio(void *h, float ratio);
// apiIndex 0..27 through the property-index table; any other index does nothing.
AE_EXPORT void AE_SetProperty(void *h, int apiIndex, const AE_TL::AePropData &value);
AE_EXPORT void AE_GetProperty(void *h, int apiIndex, AE_TL::AePropData *out);
AE_EXPORT int AE_GetPropCount(void *h);
AE_EXPORT float AE_GetDefaultFloatValue(void *h, int apiIndex);
// The caller owns the effect.
AE_EXPORT AE_TL::AeEffectInterface *AE_CreateEffectById(const char *guid);
AE_EXPORT void AE_SetMakeupItem(void *h, int type, const char *makeupConfig);
AE_EXPORT void AE_SetMakeupRatio(void *h, int type, float ratio);
AE_EXPORT bool AE_IsMakeupEnable(void *h);
AE_EXPORT bool AE_IsMakeupInSticker(void *h);
AE_EXPORT void AE_SetTemplateColor(void *h, float *color1, float *color2, float *color3);
AE_EXPORT void AE_SetUserInfo(void *h, const char *timeInfo, const char *userId1,
                              const char *userId2);
AE_EXPORT void AE_SetMusicInfo(void *h, const char *mainSinger, const char *lyricsWriter,
                               const char *songWriter, const char *album);
AE_EXPORT void AE_SetLyricsArtistInfo(void *h, const char *songName, const char *artist);
AE_EXPORT void AE_SetLyricsInfo(void *h, const char *lyrics, bool isFile, int nType, bool flag);
AE_EXPORT void AE_SetLyricsEnable(void *h, bool enable);
AE_EXPORT void AE_SetLyricsLanguage(void *h, int language);
AE_EXPORT void AE_SetLyricsLanguageName(void *h, const char *name);
AE_EXPORT void AE_SetLyricsOffset(void *h, int offset, int prelude, int closer, int fourth,
                                  int fifth);
AE_EXPORT void AE_SetLyricsSex(void *h, int sex1, int sex2);
AE_EXPORT void AE_SetKtvSwitch(void *h, int change);
AE_EXPORT void AE_SetKtvTag(void *h, int tag);
AE_EXPORT void AE_SetFontDir(void *h, const char *folder);
AE_EXPORT void AE_SetEditMode(void *h, int mode);
AE_EXPORT void AE_SetEditModeEx(void *h, int mode);
AE_EXPORT void AE_SetSetting(void *h, AE_TL::AESettingType type, int value);
AE_EXPORT bool AE_SetLayerEffectEnable(void *h, const char *layerId, int position, bool enable);
AE_EXPORT bool AE_SetLayerEffectEnableByID(void *h, const char *layerId, int kind, bool enable);
AE_EXPORT bool AE_GetLayerEffectEnable(void *h, const char *layerId, int index, bool &enable);
AE_EXPORT void AE_SetLayerProperty(void *h, const char *layerId, int type,
                                   const AE_TL::AePropData &value);
AE_EXPORT void AE_GetLayerProperty(void *h, const char *layerId, int kind, AE_TL::AePropData *out);
AE_EXPORT void AE_TouchEvent(void *h, float *points, int count, int action, int mode);
AE_EXPORT void AE_TouchStrength(void *h, float first, float second);
AE_EXPORT bool AE_ParserMediaInfo(const char *path, AE_TL::AeMediaInfo &info);

// Decodes a picture file into 4-byte pixels (malloc'ed; the caller frees them) with colour
// multiplied by alpha: keepOrder true answers red, green, blue, alpha; false blue, green,
// red, alpha.  Nothing is written when decoding fails or the picture is empty.
extern "C" AE_EXPORT void stbimgLoadBitmap(const char *path, int *width, int *height, void **pixels,
                                           bool keepOrder);
