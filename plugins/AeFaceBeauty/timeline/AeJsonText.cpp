/*
 * Turns template text into a cJSON tree that lives as long as the object holding it. When a step
 * of reading or parsing fails, the result has no document, so callers check Parsed first. Pointers
 * obtained from Document become invalid when the object is destroyed or assigned another one.
 */
#include "timeline/AeJsonText.h"

#include "engine/AeLog.h"
#include "engine/AeUtils.h"
#include "timeline/AeAssetKind.h"

#include <cstdlib>
#include <utility>

namespace AE_TL {

AeJsonText::~AeJsonText()
{
    cJSON_Delete(m_document);
}

// The source is left with null so that only one destructor deletes the tree; cJSON_Delete accepts
// null.
AeJsonText::AeJsonText(AeJsonText &&other) noexcept
    : m_document(std::exchange(other.m_document, nullptr))
{ }

AeJsonText &AeJsonText::operator=(AeJsonText &&other) noexcept
{
    if (this != &other) {
        cJSON_Delete(m_document);
        m_document = std::exchange(other.m_document, nullptr);
    }
    return *this;
}

AeJsonText AeJsonText::FromTemplateFile(const std::string &root, const std::string &name,
                                        bool scrambled, void (*transform)(std::string &, int),
                                        int transformArg)
{
    AeJsonText result;
    const std::string path = resolveTemplatePath(root, name);
    if (path.empty()) {
        outputLog("template file refused: %.200s\n", name.c_str());
        return result;
    }
    int64_t size = 0;
    char *buffer = readFileData(path.c_str(), size);
    if (buffer == nullptr) {
        outputLog("template file cannot be read: %.200s\n", path.c_str());
        return result;
    }
    if (scrambled) {
        // Works in place on the raw bytes, so it must precede the copy into text.
        unscrambleTemplate(reinterpret_cast<unsigned char *>(buffer), size);
    }
    std::string text(buffer, static_cast<size_t>(size));
    std::free(buffer);
    if (transform != nullptr) {
        transform(text, transformArg);
    }
    // The size is taken after transform, which may have changed the length.
    result.m_document = cJSON_ParseWithLength(text.data(), text.size());
    if (result.m_document == nullptr) {
        outputLog("template file does not parse: %.200s\n", path.c_str());
    }
    return result;
}

AeJsonText AeJsonText::FromText(const char *text)
{
    AeJsonText result;
    if (text != nullptr) {
        result.m_document = cJSON_Parse(text);
    }
    return result;
}

} // namespace AE_TL
