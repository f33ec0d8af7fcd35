/*
 * Exports marked symbols while ROOMCORE_LIBRARY is defined and imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(ROOMCORE_LIBRARY)
#define ROOMCORE_EXPORT Q_DECL_EXPORT
#else
#define ROOMCORE_EXPORT Q_DECL_IMPORT
#endif
