#pragma once

#include "roomcore/roomcoretesting.h"

#include <QString>
#include <QTest>

// Counts the times the RTC engine was asked to start (or stop) its local recording stream
// from this object's making on, as Roomcore's journal tells.  Clearing the journal after
// making it spoils the count.
class EngineRecordCalls
{
public:
    enum Operation { Starts, Stops };

    explicit EngineRecordCalls(Operation operation)
        : m_operation(
            QString::fromLatin1(operation == Starts ? "startLocalRecord" : "stopLocalRecord"))
        , m_before(total())
    { }

    // Whether the engine's local recording stream is on: the last of the starts and
    // stops asked of it since the journal was cleared is a start.
    static bool isOn()
    {
        bool on = false;
        for (const RoomJournal::Entry &call :
             RoomcoreTesting::calls(QStringLiteral("RtcEngineBase"))) {
            if (call.operation == QLatin1String("startLocalRecord"))
                on = true;
            else if (call.operation == QLatin1String("stopLocalRecord"))
                on = false;
        }
        return on;
    }

    int size() const { return total() - m_before; }
    // Waits until one more call than now has come.
    bool wait(int timeoutMs)
    {
        const int now = size();
        return QTest::qWaitFor([this, now] { return size() > now; }, timeoutMs);
    }

private:
    int total() const
    {
        return RoomcoreTesting::calls(QStringLiteral("RtcEngineBase"), m_operation).size();
    }

    QString m_operation;
    int m_before = 0;
};
