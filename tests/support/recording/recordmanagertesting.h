#pragma once

#include "managers/RecordManager/recordmanager.h"

#include <QThread>

// The class recording's seams for tests: a friend of RecordManager that reads its members
// directly, so none of this is part of the class or of the program.
class RecordManagerTesting
{
public:
    // The thread "deliver_frame" that hands the pictures to Roomcore.
    static QThread *deliveryThread() { return RecordManager::instance()->m_thread; }
    // What the recording takes its picture from now.
    static RecordManager::RecordSource source() { return RecordManager::instance()->m_source; }
};
