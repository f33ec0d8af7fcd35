/*
 * Turns start requests into a signal and reads the started state through a supplied callback.
 */
#include "managers/RecordManager/classrecording.h"

#include <utility>

ClassRecording::ClassRecording(QObject *parent)
    : QObject(parent)
{ }

void ClassRecording::setStartedQuery(std::function<bool()> isStarted)
{
    m_isStarted = std::move(isStarted);
}

bool ClassRecording::isStarted() const
{
    // Calling an empty std::function would throw.
    return m_isStarted && m_isStarted();
}

void ClassRecording::requestStart()
{
    emit sigStartRequested();
}
