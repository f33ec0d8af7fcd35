// Base of every effect: the property list, the effect id, the detect flag and the
// timeline's shared input state.
#pragma once

#include "engine/AeEffectInterface.h"

#include <vector>

namespace AE_TL {

class AeBaseEffect : public AeEffectInterface
{
public:
    explicit AeBaseEffect(const std::string &effectId);
    ~AeBaseEffect() override;

    int GetPropCount() override;
    // Copies the value into the property.  Refused (false, value unchanged): an index out
    // of range, a type that differs, a missing value, and for fixed-size types a stated
    // size other than the registered one.
    bool SetProperty(int index, const AePropData *value) override;
    bool GetPropItem(int index, AePropData **out) override;
    // Appends a zero-filled buffer of size bytes owned by its record.
    void AddBufferProperty(int type, int size) override;
    std::string GetEffectId() override;
    int GetDetectFlag() override;
    void SetGlobalState(AeGlobalState *state) override;

    // Registers a member as the next property; size is the member's byte size.
    void AddProperty(int type, int size, void *member);
    // Deletes every record after the first count.
    void TruncateProperties(int count);

protected:
    std::vector<AePropData *> m_properties;
    std::string m_effectId;
    int32_t m_detectFlag = 1;
    AeGlobalState *m_globalState = nullptr;

private:
    static void deleteRecord(AePropData *record);
};

} // namespace AE_TL
