/*
 * Keeps an ordered list of typed records through which a host sets an effect's values by index. A
 * record either points at a member of the effect or owns a heap buffer, and its owned flag decides
 * who frees the memory. Constructors append members with AddProperty, so the order of those calls
 * is the index order callers rely on. SetProperty copies data in, while GetPropItem hands out the
 * live record.
 */
#include "engine/AeBaseEffect.h"

#include "engine/AeLog.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace AE_TL {

AeBaseEffect::AeBaseEffect(const std::string &effectId)
    : m_effectId(effectId)
{ }

AeBaseEffect::~AeBaseEffect()
{
    for (AePropData *record : m_properties) {
        deleteRecord(record);
    }
}

void AeBaseEffect::deleteRecord(AePropData *record)
{
    if (record == nullptr) {
        return;
    }
    // Owned buffers come from calloc and so go back through free; a member's storage belongs to
    // the effect and is left alone.
    if (record->owned) {
        std::free(record->value);
    }
    delete record;
}

int AeBaseEffect::GetPropCount()
{
    return static_cast<int>(m_properties.size());
}

bool AeBaseEffect::SetProperty(int index, const AePropData *value)
{
    if (index < 0 || index >= GetPropCount() || value == nullptr) {
        return false;
    }
    AePropData *record = m_properties[static_cast<size_t>(index)];
    if (record == nullptr || value->type != record->type) {
        return false;
    }
    // Checked before the cast to size_t, where a negative size would turn into a huge length.
    if (value->size < 0 || (value->size > 0 && value->value == nullptr)) {
        outputLog("SetProperty %s: property %d refused, %d bytes from no value\n",
                  m_effectId.c_str(), index, value->size);
        return false;
    }
    const size_t length = static_cast<size_t>(value->size);
    // For a registered text member the record points at a std::string object, not at characters,
    // so it is resized through the string; a raw copy would overwrite its internals. The length
    // comes from the caller and zero bytes inside the text are kept.
    if (!record->owned && record->type == AePropText) {
        std::string *text = static_cast<std::string *>(record->value);
        if (text != nullptr) {
            text->assign(length, '\0');
            if (length > 0) {
                std::memcpy(&(*text)[0], value->value, length);
            }
        }
        return true;
    }
    if (!record->owned && record->type == AePropBytes) {
        std::vector<uint8_t> *bytes = static_cast<std::vector<uint8_t> *>(record->value);
        if (bytes == nullptr) {
            return true;
        }
        // The vector grows but does not shrink: writing 4 bytes over 10 replaces the first 4 and
        // keeps the other 6.
        if (bytes->size() < length) {
            bytes->resize(length, 0);
        }
        if (length > 0) {
            std::memcpy(bytes->data(), value->value, length);
        }
        return true;
    }
    // Fixed-size member: the record must state exactly the registered size.
    if (value->size != record->size || record->value == nullptr) {
        outputLog("SetProperty %s: property %d expects %d bytes, got %d\n", m_effectId.c_str(),
                  index, record->size, value->size);
        return false;
    }
    std::memcpy(record->value, value->value, length);
    return true;
}

// The pointer given out still belongs to the effect and dangles once TruncateProperties or the
// destructor deletes the record.
bool AeBaseEffect::GetPropItem(int index, AePropData **out)
{
    if (out == nullptr || index < 0 || index >= GetPropCount()) {
        return false;
    }
    *out = m_properties[static_cast<size_t>(index)];
    return true;
}

void AeBaseEffect::AddBufferProperty(int type, int size)
{
    if (size < 0) {
        return;
    }
    // A size of 0 still allocates one byte, because calloc may answer null for an empty request
    // and null means failure here.
    void *buffer = std::calloc(size > 0 ? static_cast<size_t>(size) : 1, 1);
    if (buffer == nullptr) {
        return;
    }
    AePropData *record = new (std::nothrow) AePropData { true, type, size, buffer };
    if (record == nullptr) {
        std::free(buffer);
        return;
    }
    try {
        m_properties.push_back(record);
    } catch (...) {
        // The list did not take the record, so it is freed here together with its buffer.
        deleteRecord(record);
    }
}

std::string AeBaseEffect::GetEffectId()
{
    return m_effectId;
}

int AeBaseEffect::GetDetectFlag()
{
    return m_detectFlag;
}

void AeBaseEffect::SetGlobalState(AeGlobalState *state)
{
    m_globalState = state;
}

void AeBaseEffect::AddProperty(int type, int size, void *member)
{
    m_properties.push_back(new AePropData { false, type, size, member });
}

void AeBaseEffect::TruncateProperties(int count)
{
    if (count < 0) {
        count = 0;
    }
    // Removes from the back, so the indices of the surviving records do not move: with 5 records
    // and a count of 3, indices 4 and 3 go.
    while (static_cast<int>(m_properties.size()) > count) {
        deleteRecord(m_properties.back());
        m_properties.pop_back();
    }
}

} // namespace AE_TL
