/*
 * Makes a plug-in's component once, on demand, and takes it out of use for good when something
 * goes wrong. Two flags carry the state: m_made stops a second attempt, and m_dropped makes every
 * later request answer null.
 */
#include "pluginstage.h"

#include "pluginshelf.h"

#include <QDebug>

PluginStage::PluginStage(const QString &pluginFolder, const char *module, const char *componentName)
    : m_folder(pluginFolder)
    , m_module(module)
    , m_componentName(componentName)
{ }

PluginStage::~PluginStage() = default;

rtchost::PluginComponent *PluginStage::component()
{
    if (m_dropped)
        return nullptr;
    if (!m_made) {
        // Set before the attempt, so that no path below leads to another try.
        m_made = true;
        std::string reason;
        const rtchost::PluginFunctions functions
            = PluginShelf::of(m_folder).functions(m_module, &reason);
        if (!functions.isComplete()) {
            // The shelf said why, once for the process.
            m_dropped = true;
            return nullptr;
        }
        try {
            m_component = std::make_unique<rtchost::PluginComponent>(functions, m_componentName);
        } catch (...) {
            drop("making its component threw");
            return nullptr;
        }
        if (!m_component || !m_component->isValid()) {
            drop("it made no usable component"
                 + (m_component ? ": " + m_component->errorString() : std::string()));
            return nullptr;
        }
        // A valid component may still be the wrong one, so its name is checked before anyone gets
        // the pointer.
        if (m_component->checkComponentName() != OMX_ErrorNone) {
            drop(std::string("its component is not ") + m_componentName);
            return nullptr;
        }
        qInfo().noquote() << "plugins:" << m_module << "runs";
    }
    return m_component.get();
}

// Only the first reason is logged. The component is destroyed here, so a pointer got earlier from
// component() must not be used after this.
void PluginStage::drop(const std::string &why)
{
    if (m_dropped)
        return;
    m_dropped = true;
    qWarning().noquote() << "plugins:" << m_module
                         << "is left out for this session:" << QString::fromStdString(why);
    m_component.reset();
}
