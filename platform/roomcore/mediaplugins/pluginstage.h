// One media plug-in's component on a road of the engine, as the RTC SDK drives it: made
// from the shelf's library on first use, checked (its record's size and version, its
// name), and dropped for the rest of the session, the reason logged once, at its first
// failure: a call that throws or answers an error.  A dropped or missing stage is skipped;
// the road goes on without it.
#pragma once

#include "plugincomponent.h"

#include <cstdio>
#include <exception>

#include <QString>

#include <memory>
#include <string>

class PluginStage
{
public:
    PluginStage(const QString &pluginFolder, const char *module, const char *componentName);
    ~PluginStage();

    PluginStage(const PluginStage &) = delete;
    PluginStage &operator=(const PluginStage &) = delete;

    // The component, made at the first call; null when it is missing or dropped.
    rtchost::PluginComponent *component();
    bool isDropped() const { return m_dropped; }
    const char *module() const { return m_module; }

    // Runs call on the component; a call that throws, or whose answer is not one of the
    // answers given, drops the stage.  false when the stage is (now) dropped or missing.
    template<typename Call>
    bool run(const char *what, Call call, OMX_ERRORTYPE expected,
             OMX_ERRORTYPE alsoFine = OMX_ErrorNone);

    // Ends the stage for the session, saying why.
    void drop(const std::string &why);

private:
    QString m_folder;
    const char *m_module;
    const char *m_componentName;
    std::unique_ptr<rtchost::PluginComponent> m_component;
    bool m_made = false;
    bool m_dropped = false;
};

template<typename Call>
bool PluginStage::run(const char *what, Call call, OMX_ERRORTYPE expected, OMX_ERRORTYPE alsoFine)
{
    rtchost::PluginComponent *used = component();
    if (!used)
        return false;
    OMX_ERRORTYPE answer = OMX_ErrorNone;
    try {
        answer = call(*used);
    } catch (const std::exception &error) {
        drop(std::string(what) + " threw: " + error.what());
        return false;
    } catch (...) {
        drop(std::string(what) + " threw");
        return false;
    }
    if (answer != expected && answer != alsoFine) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08x", unsigned(answer));
        drop(std::string(what) + " answered " + code);
        return false;
    }
    return true;
}
