// The two exported entry points of a plug-in library.  A plug-in's entry file does
// nothing but:
//
//     QV_OMX_PLUGIN(QV_OMX_MODULE_NAME, QvOMX::DenoiseOMXComponent)
//
// (qv_add_plugin defines QV_OMX_MODULE_NAME as the library's file name without
// extension, the name it registers under), which defines createOMXComponent and destroyOMXComponent
// for the component class and registers them in the export registry while the library is loaded.
#pragma once

#include "OMXComponentBase.h"
#include "PluginExportsRegistration.h"
#include "QvOMXTypes.h"

#include <new>

#define QV_OMX_EXPORT __attribute__((visibility("default")))

namespace QvOMX {

// Builds Component(name, hostContext, appPrivate); null when that fails, and then
// outHandle is left alone.  The name is not checked here.
template<typename Component>
void *createComponent(const char *componentName, void *hostContext, void *appPrivate,
                      OMX_COMPONENTTYPE **outHandle) noexcept
{
    OMXComponentBase *component = nullptr;
    try {
        component = new Component(componentName, hostContext, appPrivate);
    } catch (...) {
        return nullptr;
    }
    if (outHandle)
        *outHandle = component->handle();
    return component;
}

inline void destroyComponent(void *component) noexcept
{
    delete static_cast<OMXComponentBase *>(component);
}

} // namespace QvOMX

#define QV_OMX_PLUGIN(moduleName, ComponentClass)                                                  \
    extern "C" QV_OMX_EXPORT void *createOMXComponent(const char *componentName,                   \
                                                      void *hostContext, void *appPrivate,         \
                                                      OMX_COMPONENTTYPE **outHandle)               \
    {                                                                                              \
        return QvOMX::createComponent<ComponentClass>(componentName, hostContext, appPrivate,      \
                                                      outHandle);                                  \
    }                                                                                              \
    extern "C" QV_OMX_EXPORT void destroyOMXComponent(void *component)                             \
    {                                                                                              \
        QvOMX::destroyComponent(component);                                                        \
    }                                                                                              \
    static const QvOMX::PluginExportsRegistration qvOmxPluginExports(                              \
        moduleName, &createOMXComponent, &destroyOMXComponent);
