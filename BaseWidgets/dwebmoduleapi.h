#pragma once

class DWebViewBackend;
class DWebViewBackendHost;
class QWidget;

// The entry of the web module (libBaseWidgetsWeb.so, beside BaseWidgets' own library): the
// function named kDWebModuleEntry returns this table, the same for the module's life.
struct DWebModuleApi
{
    // The module was built against this table (kDWebModuleVersion).
    int version = 0;
    // A new view's engine side, a child of parent, telling host; the role tags the user
    // agent of every page when it is the first view's.  The caller owns it.
    DWebViewBackend *(*makeView)(bool teacher, DWebViewBackendHost *host, QWidget *parent)
        = nullptr;
};

// Changes with every change of DWebModuleApi, DWebViewBackend or DWebViewBackendHost: a
// module of another build is refused, never called.
constexpr int kDWebModuleVersion = 2;
constexpr char kDWebModuleEntry[] = "tarvinWebModule";
constexpr char kDWebModuleFile[] = "libBaseWidgetsWeb.so";

extern "C" {
using DWebModuleEntry = const DWebModuleApi *(*)();
}
