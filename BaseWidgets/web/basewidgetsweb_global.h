/*
 * Exports the marked classes when BASEWIDGETSWEB_LIBRARY is defined, imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(BASEWIDGETSWEB_LIBRARY)
#define BASEWIDGETSWEB_EXPORT Q_DECL_EXPORT
#else
#define BASEWIDGETSWEB_EXPORT Q_DECL_IMPORT
#endif
