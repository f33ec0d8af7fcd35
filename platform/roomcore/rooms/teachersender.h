#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/syncmessage.h"

// Whether a sync message comes from the class's teacher: the teacher's user id as the
// channel gives it, or a message of this run of the local member when that is the teacher.
ROOMCORE_EXPORT bool isFromTeacher(const SyncMessage &message);
