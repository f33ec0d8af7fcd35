#pragma once

#include "roomcore/pushwebprotocol.h"
#include "roomcore/roommanagerbase.h"

#include <QJsonObject>
#include <QString>

// Web pages the teacher pushes over the board.  Base of the teacher/student pair.  The
// teacher's word on the "push" key ("push" messages, withdrawn with "pushEnd") reaches
// every member; only the class's teacher may send either.
class ROOMCORE_EXPORT PushWebManagerBase : public RoomManagerBase
{
    Q_OBJECT
public:
    // TeacherPushWebManager for the teacher, StudentPushWebManager for a student.
    static PushWebManagerBase *current();

    // Announces the page the class shows now with onInit (from the event loop), as on
    // entering; nothing when no page is pushed or a student was already told of it.
    void syncInfo();
    void stopSync();
    // Whether a page (or a quiz contest) is pushed now.
    bool hasPushedPage() const { return m_pushed; }
    void resetState() override;

signals:
    // The page pushed when this client entered: its kind, address, title, local-copy
    // information, start in seconds since the epoch, and true for a quiz contest.
    void onInit(PushWebProtocol::Type type, const QString &url, const QString &title,
                const QJsonObject &data, qint64 startTime, bool isSurf);
    void onEndWeb();

protected:
    explicit PushWebManagerBase();
    void onSyncMessage(const SyncMessage &message) override;
    // A page the teacher pushed while this client is in the class.
    virtual void onPushArrived(PushWebProtocol::Type type, const QString &url, const QString &title,
                               const QJsonObject &data)
    {
        Q_UNUSED(type)
        Q_UNUSED(url)
        Q_UNUSED(title)
        Q_UNUSED(data)
    }
    // Set by a view that told the client of the page as it came.
    bool m_told = false;

private:
    bool m_pushed = false;
    QString m_url;
    QString m_title;
    QJsonObject m_data;
    qint64 m_startTime = 0;
    bool m_isSurf = false;
};
