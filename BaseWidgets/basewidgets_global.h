/*
 * Exports marked classes while the library is built, imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(BASEWIDGETS_LIBRARY)
#define BASEWIDGETS_EXPORT Q_DECL_EXPORT
#else
#define BASEWIDGETS_EXPORT Q_DECL_IMPORT
#endif
