// Records and result codes that cross the boundary between the RTC host and a media
// plug-in component.  Host and plug-ins include this one header, so the layouts are
// the natural 64-bit ones; the static_asserts below pin them.
#pragma once

#include <cstddef>
#include <cstdint>

enum OMX_ERRORTYPE : uint32_t {
    OMX_ErrorNone = 0,
    OMX_ErrorInsufficientResources = 0x80001000u,
    OMX_ErrorUndefined = 0x80001001u,
    OMX_ErrorInvalidComponent = 0x80001004u,
    OMX_ErrorBadParameter = 0x80001005u,
    OMX_ErrorUnsupportedSetting = 0x80001019u,
    OMX_ErrorUnsupportedIndex = 0x8000101Au,
    OMX_ErrorFormatNotDetected = 0x80001020u,
};

typedef void *OMX_HANDLETYPE;

struct OMX_VERSIONTYPE
{
    uint8_t nVersionMajor;
    uint8_t nVersionMinor;
    uint8_t nRevision;
    uint8_t nStep;
};

// The version that the records of this header carry in nVersion.  A host takes a
// component record of its own size and major version: a record of another size or major
// version has another layout.  Minor version, revision and step do not change it.
constexpr OMX_VERSIONTYPE kQvOMXRecordVersion { 1, 0, 0, 0 };

// The plug-ins read only pBuffer, which points to a BufferPayload.
struct OMX_BUFFERHEADERTYPE
{
    uint32_t nSize;
    OMX_VERSIONTYPE nVersion;
    void *pBuffer;
};

// What BufferPayload::data points to.
enum BufferPayloadKind : int32_t {
    BufferPayloadVideoFrame = 0, // VideoFrameDesc
    BufferPayloadTexture = 1, // TextureFrameDesc
    BufferPayloadPcm16 = 16, // interleaved 16-bit PCM samples
    BufferPayloadFaceInfo = 256, // AeFaceDetectInfo
};

struct BufferPayload
{
    int32_t kind;
    void *data;
};

// An I420 picture: the Y plane first, U and V follow in the same buffer.
struct VideoFrameDesc
{
    int32_t format;
    int32_t width;
    int32_t height;
    int32_t yStride; // bytes per luma row
    int32_t reserved[2];
    uint8_t *data;
};

// A GL texture on the caller's current context.
struct TextureFrameDesc
{
    uint32_t texture;
    int32_t width;
    int32_t height;
};

// Argument of the parameter operations of the components that take commands; value
// points to the command's operand.
struct PluginParamCommand
{
    int32_t command;
    void *value;
};

// Some components receive the command one level down, behind this header.
struct PluginParamHolder
{
    uint32_t nSize;
    OMX_VERSIONTYPE nVersion;
    uint32_t nPortIndex;
    PluginParamCommand *command;
};

// A picture decoder a host may offer: fills width, height and 4-byte pixels allocated
// with malloc (the plug-in frees them).
typedef void (*HostImageDecoderFn)(const char *path, int *width, int *height, void **pixels);

// What the hostContext argument of createOMXComponent points to, for the components that
// read it (the beauty component takes its picture decoder from it).
struct PluginHostRecord
{
    void *reserved[2];
    HostImageDecoderFn imageDecoder; // may be null
};

struct OMX_COMPONENTTYPE;
typedef OMX_ERRORTYPE (*OMX_ParameterEntry)(OMX_HANDLETYPE handle, uint32_t index, void *param);
typedef OMX_ERRORTYPE (*OMX_StateEntry)(OMX_HANDLETYPE handle, int32_t *state);
typedef OMX_ERRORTYPE (*OMX_BufferEntry)(OMX_HANDLETYPE handle, OMX_BUFFERHEADERTYPE *header);
typedef OMX_ERRORTYPE (*OMX_DeInitEntry)(OMX_HANDLETYPE handle);
typedef OMX_ERRORTYPE (*OMX_UseEGLImageEntry)(OMX_HANDLETYPE handle,
                                              OMX_BUFFERHEADERTYPE **bufferHeader,
                                              uint32_t portIndex, void *appPrivate, void *eglImage);
// Entries our components never offer; they stay null.
typedef void *OMX_UnofferedEntry;

// The component record.  Every offered entry takes the record itself as its handle.
struct OMX_COMPONENTTYPE
{
    uint32_t nSize;
    OMX_VERSIONTYPE nVersion;
    void *pComponentPrivate;
    void *pApplicationPrivate;
    OMX_UnofferedEntry GetComponentVersion;
    OMX_UnofferedEntry SendCommand;
    OMX_ParameterEntry GetParameter;
    OMX_ParameterEntry SetParameter;
    OMX_ParameterEntry GetConfig;
    OMX_ParameterEntry SetConfig;
    OMX_UnofferedEntry GetExtensionIndex;
    OMX_StateEntry GetState;
    OMX_UnofferedEntry ComponentTunnelRequest;
    OMX_UnofferedEntry UseBuffer;
    OMX_UnofferedEntry AllocateBuffer;
    OMX_UnofferedEntry FreeBuffer;
    OMX_BufferEntry EmptyThisBuffer;
    OMX_BufferEntry FillThisBuffer;
    OMX_UnofferedEntry SetCallbacks;
    OMX_DeInitEntry ComponentDeInit;
    OMX_UseEGLImageEntry UseEGLImage;
    OMX_UnofferedEntry ComponentRoleEnum;
};

// The two functions every plug-in library exports (C linkage, no exception crosses).
typedef void *(*CreateOMXComponentFn)(const char *componentName, void *hostContext,
                                      void *appPrivate, OMX_COMPONENTTYPE **outHandle);
typedef void (*DestroyOMXComponentFn)(void *component);

static_assert(sizeof(OMX_VERSIONTYPE) == 4, "version is four bytes");
static_assert(sizeof(OMX_BUFFERHEADERTYPE) == 16 && offsetof(OMX_BUFFERHEADERTYPE, pBuffer) == 8,
              "buffer header layout");
static_assert(sizeof(BufferPayload) == 16 && offsetof(BufferPayload, data) == 8, "payload layout");
static_assert(sizeof(VideoFrameDesc) == 32 && offsetof(VideoFrameDesc, width) == 4
                  && offsetof(VideoFrameDesc, height) == 8
                  && offsetof(VideoFrameDesc, yStride) == 12
                  && offsetof(VideoFrameDesc, data) == 24,
              "video frame layout");
static_assert(sizeof(TextureFrameDesc) == 12 && offsetof(TextureFrameDesc, height) == 8,
              "texture frame layout");
static_assert(sizeof(PluginParamCommand) == 16 && offsetof(PluginParamCommand, value) == 8,
              "parameter command layout");
static_assert(sizeof(PluginParamHolder) == 24 && offsetof(PluginParamHolder, command) == 16,
              "parameter holder layout");
static_assert(offsetof(PluginHostRecord, imageDecoder) == 16, "host record layout");
static_assert(sizeof(OMX_COMPONENTTYPE) == 168, "component record size");
static_assert(offsetof(OMX_COMPONENTTYPE, pComponentPrivate) == 8
                  && offsetof(OMX_COMPONENTTYPE, pApplicationPrivate) == 16
                  && offsetof(OMX_COMPONENTTYPE, GetComponentVersion) == 24
                  && offsetof(OMX_COMPONENTTYPE, GetParameter) == 40
                  && offsetof(OMX_COMPONENTTYPE, GetState) == 80
                  && offsetof(OMX_COMPONENTTYPE, EmptyThisBuffer) == 120
                  && offsetof(OMX_COMPONENTTYPE, FillThisBuffer) == 128
                  && offsetof(OMX_COMPONENTTYPE, ComponentDeInit) == 144
                  && offsetof(OMX_COMPONENTTYPE, UseEGLImage) == 152
                  && offsetof(OMX_COMPONENTTYPE, ComponentRoleEnum) == 160,
              "component record layout");
