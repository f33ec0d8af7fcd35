/*
 * Runs a routine on a POSIX thread and passes its result back through a record the caller
 * supplies. startThread fills the record, threadEntry writes the result into it and joinThread
 * waits before reading it, so the record must stay alive until the join.
 */
#include "engine/AeThread.h"

#include <algorithm>
#include <cstring>

namespace AE_TL {

namespace {

void *threadEntry(void *argument)
{
    AeThreadRecord *record = static_cast<AeThreadRecord *>(argument);
    record->result = record->routine(record->argument);
    return nullptr;
}

} // namespace

AeThreadRecord *startThread(AeThreadRecord *record, AeThreadRoutine routine, void *argument,
                            const char *name)
{
    if (record == nullptr || routine == nullptr) {
        return nullptr;
    }
    record->routine = routine;
    record->argument = argument;
    std::memset(record->name, 0, sizeof record->name);
    if (name != nullptr) {
        std::strncpy(record->name, name, sizeof record->name - 1);
    }
    // Set before the thread exists, because the routine may finish and store its own result at
    // once.
    record->result = 0;
    if (pthread_create(&record->handle, nullptr, threadEntry, record) != 0) {
        return nullptr;
    }
    if (record->name[0] != '\0') {
        // The system keeps 15 characters; debuggers and top show them.
        char shortName[16] = { 0 };
        // pthread_setname_np refuses a name longer than 15 characters, so a longer one is cut
        // here.
        std::memcpy(shortName, record->name,
                    std::min(std::strlen(record->name), sizeof shortName - 1));
        pthread_setname_np(record->handle, shortName);
    }
    return record;
}

int joinThread(AeThreadRecord *record, int *resultOut)
{
    if (record == nullptr) {
        return 0;
    }
    const int status = pthread_join(record->handle, nullptr);
    if (resultOut != nullptr) {
        *resultOut = record->result;
        return record->result;
    }
    return status;
}

} // namespace AE_TL
