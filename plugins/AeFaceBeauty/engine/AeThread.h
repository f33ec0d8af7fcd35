// Thin wrappers over POSIX thread creation and joining.
#pragma once

#include <pthread.h>

namespace AE_TL {

using AeThreadRoutine = int (*)(void *argument);

struct AeThreadRecord
{
    pthread_t handle {};
    AeThreadRoutine routine = nullptr;
    void *argument = nullptr;
    // For diagnosis only; at most 31 characters, always terminated.
    char name[32] = { 0 };
    int result = 0;
};

// Starts routine(argument) on a new thread; null when the thread cannot be created.
AeThreadRecord *startThread(AeThreadRecord *record, AeThreadRoutine routine, void *argument,
                            const char *name);
// Waits for the thread.  With resultOut: stores and answers the routine's result;
// without: answers the join status.  0 for a null record.
int joinThread(AeThreadRecord *record, int *resultOut);

} // namespace AE_TL
