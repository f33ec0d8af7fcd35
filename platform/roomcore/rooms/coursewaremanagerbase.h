#pragma once

#include "roomcore/icanvasmanager.h"
#include "roomcore/roomcore_global.h"

#include <QHash>
#include <QMap>
#include <QSet>

// Web courseware on the board.  Base of the teacher/student pair.  The teacher may let
// members work the courseware; every member learns it as onChangeUserAuth when the
// teacher's word comes back over the channel, and a member who joins later finds it.
//
// The courseware page keeps its state as string values under string keys (a Go or chess
// position, square by square).  The local page's changes go out with updateData and
// removeData, tagged with the page the class shows; the others' changes of that page come
// in as onUpdateData and onRemoveData, and syncData hands the page's whole state over as
// one JSON object of the keys and values (onInitData).  The teacher's word counts, and a
// member's only while the teacher lets it work the courseware.  Each member's latest word
// on a key stays for whoever joins later.
class ROOMCORE_EXPORT CoursewareManagerBase : public ICanvasManager
{
    Q_OBJECT
public:
    // TeacherCoursewareManager for the teacher, StudentCoursewareManager for a student.
    static CoursewareManagerBase *current();

    // Announces the web courseware the class shows now with onInitInfo (from the event
    // loop), as on entering; nothing when there is none.
    void syncInfo();
    // The web courseware the class shows; empty when none.
    QString webUrl() const { return m_webUrl; }

    // Hands the shown page's state over as onInitData (compact JSON object, "{}" when the
    // page has none), from the event loop.  The argument is carried, not read.
    void syncData(bool full);
    // The local page set a value, or removed one.  Nothing while no page is shown.
    void updateData(const QString &key, const QString &value);
    void removeData(const QString &key);
    // Whether the teacher lets the member work the courseware.
    bool isUserAuth(const QString &userId) const { return m_authed.contains(userId); }

    void resetState() override;

signals:
    // A member may (add true) or may no longer work the courseware.
    void onChangeUserAuth(const QString &userId, bool add);
    // The web courseware the class shows when this client entered.
    void onInitInfo(const QString &url, const QString &title);
    // The shown page's state as a JSON object of keys and values (syncData).
    void onInitData(const QString &data);
    // Another member's page changed or removed a value of the shown page.
    void onUpdateData(const QString &key, const QString &value);
    void onRemoveData(const QString &key);

protected:
    explicit CoursewareManagerBase();
    void onSyncMessage(const SyncMessage &message) override;
    // The teacher opened (or changed) the web courseware, or ended it, while this client is
    // in the class.
    virtual void onWebArrived(const QString &url, const QString &title)
    {
        Q_UNUSED(url)
        Q_UNUSED(title)
    }
    virtual void onWebEnded() { }

private:
    void onWeb(const SyncMessage &message);
    void onData(const SyncMessage &message);
    void publishData(const QString &key, const QJsonObject &body);

    // Page address -> key -> value; the shown page's, and what came for a page not shown
    // yet (a member who joins may hear the values before the page).
    QHash<QString, QMap<QString, QString>> m_data;
    // The numbers by which this member knows its own values' echoes.
    QSet<qint64> m_sentData;
    qint64 m_nextSent = 1;

    // The members who may work the courseware: a word repeated is not told again.
    QSet<QString> m_authed;
    QString m_webUrl;
    QString m_webTitle;
};
