#pragma once

#include <QtGlobal>

// The parsers log each input they refuse: millions of lines that would slow a harness
// down a hundredfold.  The log stays quiet; a fatal message still ends the program.
inline void quietQtMessages()
{
    static const bool once = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    (void)once;
}

// A broken expectation of a harness is a finding: abort, so that the driver (ours or
// libFuzzer) keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);    \
            abort();                                                                               \
        }                                                                                          \
    } while (false)
