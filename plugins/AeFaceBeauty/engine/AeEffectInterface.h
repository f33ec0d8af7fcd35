// The one interface through which the engine (and the host) drives every effect.  The
// order of the virtual operations is part of the library's interface: keep it.
#pragma once

#include "AeFaceDetectInfo.h"
#include "engine/AePropData.h"

#include <cstdint>
#include <string>

namespace AE_TL {

class AeGlobalState;

// A concrete effect must supply the five pure virtual operations. The other defaults do nothing or
// give a fixed answer, except the two face-information calls, which work on faceInfo.
class AeEffectInterface
{
public:
    AeEffectInterface();
    // Virtual, so that deleting an effect through this base type, which is what the factories
    // return, runs the derived destructor.
    virtual ~AeEffectInterface();
    virtual int GetPropCount() = 0;
    virtual bool IsSharedInstance() { return false; }
    virtual bool SetProperty(int index, const AePropData *value) = 0;
    virtual bool GetPropItem(int index, AePropData **out) = 0;
    virtual void AddBufferProperty(int type, int size) { }
    virtual void SetMakeupItem(int makeupType, const char *config) { }
    virtual void SetMakeupRatio(int makeupType, float ratio) { }
    virtual bool IsMakeupEnable() { return true; }
    virtual bool InitializeGL(bool isOES, int width, int height) { return true; }
    virtual void ReleaseGL() { }
    virtual void BeginDraw() { }
    virtual void EndDraw() { }
    virtual void BindInputTexture(uint32_t texture, uint32_t secondTexture) { }
    virtual void UnbindInputTexture() { }
    virtual void RenderHook(uint32_t, uint32_t, int, int) { }
    virtual void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) { }
    virtual std::string GetEffectId() = 0;
    virtual int GetDetectFlag() = 0;
    virtual void SetHook(int, int) { }
    virtual void SetGlobalState(AeGlobalState *state) { }
    virtual void SetMatrix(const float matrix[16]) { }
    virtual bool NeedFaceInfo() { return false; }
    // Null leaves the previously stored faces in place.
    virtual void SetFaceInfo(const AeFaceDetectInfo *info);
    // Returns out itself, so a null argument comes back as null.
    virtual AeFaceDetectInfo *GetFaceInfo(AeFaceDetectInfo *out);

protected:
    // The effect's own copy, so the caller's block need not outlive the SetFaceInfo call.
    AeFaceDetectInfo faceInfo;
};

} // namespace AE_TL
