// The eight key-frame classes, one per value type, and their factory from a key-frame
// object of a template file.
#pragma once

#include "timeline/AeKeyFrame.h"

namespace AE_TL {

class IntKeyFrame : public BaseKeyFrame<int>
{
};

class FloatKeyFrame : public BaseKeyFrame<float>
{
};

class PointKeyFrame : public BaseKeyFrame<AeFPointProp>
{
};

class Point3DKeyFrame : public BaseKeyFrame<Ae3DFPointProp>
{
};

class ColorKeyFrame : public BaseKeyFrame<AeColorProp>
{
};

class StringKeyFrame : public BaseKeyFrame<AeStringProp>
{
};

class TimeKeyFrame : public BaseKeyFrame<AeTimeProp>
{
};

class BeatKeyFrame : public BaseKeyFrame<AeBeatProp>
{
};

// A new key frame of the class that "ty" names, read from the object; null for a null
// object, a missing "ty" or one no class serves.  The caller owns the result.
KeyFrame *createKeyFrameFromJson(const cJSON *object);

} // namespace AE_TL
