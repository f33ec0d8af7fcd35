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
    emit sigStartRequested();
}

void RecordManager::stopRecord()
{
    LOG(INFO) << "[Record] stopRecord";
    emit sigStopRequested();
}

void RecordManager::setRecordSource(RecordSource source)
{
    m_source = source;
}
