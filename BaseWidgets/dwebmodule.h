#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QString>

#include <memory>

class DWebViewBackend;
class DWebViewBackendHost;
class QWidget;
struct DWebModuleApi;

// The web module (kDWebModuleFile): the web engine's side of the web views, with Qt
// WebEngine and what it loads behind it, opened when the first view is made, so that a
// program that shows no web page never loads the engine.  It is looked for in the folder
// of BaseWidgets' own library and nowhere else; once opened it stays.  A module that
// cannot be opened, has no entry or is of another build is refused with the reason (logged
// once, as it is refused).
class BASEWIDGETS_EXPORT DWebModule
{
public:
    // The module beside BaseWidgets, opened at the first call (on the GUI thread).
    static const DWebModule &shared();
    // The folder BaseWidgets' own library was loaded from.
    static QString baseWidgetsFolder();

    // Opens the module file given (an absolute name).
    explicit DWebModule(const QString &path);

    DWebModule(const DWebModule &) = delete;
    DWebModule &operator=(const DWebModule &) = delete;

    bool isLoaded() const { return m_api != nullptr; }
    // Why the module was refused; empty once loaded.
    QString error() const { return m_error; }
    // A new view's engine side (DWebModuleApi::makeView); null when the module is not
    // loaded.
    std::unique_ptr<DWebViewBackend> makeView(bool teacher, DWebViewBackendHost &host,
                                              QWidget *parent) const;

private:
    void refuse(const QString &reason);

    const DWebModuleApi *m_api = nullptr;
    QString m_error;
};
