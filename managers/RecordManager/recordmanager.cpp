#include "managers/RecordManager/recordmanager.h"

#include <glog/logging.h>

RecordManager *RecordManager::instance()
{
    static RecordManager manager;
    return &manager;
}

void RecordManager::startLocalRecord()
{
    LOG(INFO) << "[Record] startLocalRecord";
    m_recording = true;
    emit sigStartRequested();
}

void RecordManager::stopRecord()
{
    LOG(INFO) << "[Record] stopRecord";
    m_recording = false;
    emit sigStopRequested();
}

void RecordManager::setRecordSource(RecordSource source)
{
    m_source = source;
}
