/*
 * Marks symbols for export when STAVELOG_LIBRARY is defined, otherwise for import.
 */
#pragma once

#include <QtGlobal>

#if defined(STAVELOG_LIBRARY)
#define STAVELOG_EXPORT Q_DECL_EXPORT
#else
#define STAVELOG_EXPORT Q_DECL_IMPORT
#endif
