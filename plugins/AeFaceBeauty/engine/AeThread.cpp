#include "engine/AeThread.h"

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
    record->result = 0;
    if (pthread_create(&record->handle, nullptr, threadEntry, record) != 0) {
        return nullptr;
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
