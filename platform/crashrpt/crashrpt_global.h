/*
 * Switches CRASHRPT_EXPORT between exporting and importing, depending on CRASHRPT_LIBRARY.
 */
#pragma once

#include <QtGlobal>

#if defined(CRASHRPT_LIBRARY)
#define CRASHRPT_EXPORT Q_DECL_EXPORT
#else
#define CRASHRPT_EXPORT Q_DECL_IMPORT
#endif
