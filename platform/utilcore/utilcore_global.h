/*
 * Marks symbols for export when UTILCORE_LIBRARY is defined, otherwise for import.
 */
#pragma once

#include <QtGlobal>

#if defined(UTILCORE_LIBRARY)
#define UTILCORE_EXPORT Q_DECL_EXPORT
#else
#define UTILCORE_EXPORT Q_DECL_IMPORT
#endif
