/*
 * Keeps a copy of the face block inside each effect: the constructor resets it, SetFaceInfo
 * overwrites it whole and GetFaceInfo copies it out, both ignoring null.
 */
#include "engine/AeEffectInterface.h"

#include <cstring>

namespace AE_TL {

AeEffectInterface::AeEffectInterface()
{
    aeFaceInfoReset(faceInfo);
}

AeEffectInterface::~AeEffectInterface() = default;

void AeEffectInterface::SetFaceInfo(const AeFaceDetectInfo *info)
{
    if (info != nullptr) {
        std::memcpy(&faceInfo, info, sizeof faceInfo);
    }
}

AeFaceDetectInfo *AeEffectInterface::GetFaceInfo(AeFaceDetectInfo *out)
{
    if (out != nullptr) {
        std::memcpy(out, &faceInfo, sizeof faceInfo);
    }
    return out;
}

} // namespace AE_TL
