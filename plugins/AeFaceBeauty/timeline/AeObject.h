// Base of the timeline's model objects: release of the contents and of GL resources.
#pragma once

namespace AE_TL {

class AeObject
{
public:
    AeObject() = default;
    AeObject(const AeObject &) = delete;
    AeObject &operator=(const AeObject &) = delete;
    virtual void Clear() = 0;
    virtual void ReleaseGL() = 0;
    virtual ~AeObject() = default;
};

} // namespace AE_TL
