// A template document read from the template folder (or given as text) and parsed: the one
// place where template files enter the engine.  Names must stay inside the folder.
#pragma once

#include <cJSON.h>

#include <string>

namespace AE_TL {

class AeJsonText
{
public:
    AeJsonText() = default;
    ~AeJsonText();
    AeJsonText(AeJsonText &&other) noexcept;
    AeJsonText &operator=(AeJsonText &&other) noexcept;
    AeJsonText(const AeJsonText &) = delete;
    AeJsonText &operator=(const AeJsonText &) = delete;

    // root + name, unscrambled when asked, parsed; nothing (logged) for a name that leaves
    // the folder or is too long, an unreadable file or text that does not parse.  transform
    // may rewrite the text before it is parsed.
    static AeJsonText FromTemplateFile(const std::string &root, const std::string &name,
                                       bool scrambled,
                                       void (*transform)(std::string &, int) = nullptr,
                                       int transformArg = 0);
    static AeJsonText FromText(const char *text);

    bool Parsed() const { return m_document != nullptr; }
    const cJSON *Document() const { return m_document; }

private:
    cJSON *m_document = nullptr;
};

} // namespace AE_TL
