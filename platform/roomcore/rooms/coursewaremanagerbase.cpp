/*
 * Keeps the class's web courseware page, its key/value state and the members who may work it in
 * step over the sync channel. Local changes enter through updateData and removeData, are stored
 * first and then go out numbered through publishData. Incoming messages are sorted by type in
 * onSyncMessage: onWeb switches or ends the page, onData applies a value from the teacher or an
 * authorised member, and types not handled here go on to ICanvasManager. m_webUrl ties these
 * together, since it chooses which entry of m_data is read, tagged and signalled.
 */
#include "coursewaremanagerbase.h"

#include "rolepair.h"
#include "studentcoursewaremanager.h"
#include "syncmessage.h"
#include "teachercoursewaremanager.h"
#include "usermanager.h"

#include "syncchannel.h"

#include <QDebug>
#include <QJsonDocument>
#include <QTimer>

namespace {

const QString kData = QStringLiteral("data");
const QString kPage = QStringLiteral("page");
const QString kKey = QStringLiteral("key");
const QString kValue = QStringLiteral("value");
const QString kRemoved = QStringLiteral("removed");
const QString kSent = QStringLiteral("sent");

} // namespace

CoursewareManagerBase::CoursewareManagerBase()
    : ICanvasManager(QStringLiteral("courseware"))
{
    setTeacherOnly(QStringLiteral("auth"));
    setTeacherOnly(QStringLiteral("web"));
    setTeacherOnly(QStringLiteral("webEnd"));
    setStateKind(QStringLiteral("auth"));
    setStateKind(QStringLiteral("web"));
    // Not marked teacher-only, because authorised members send values too; onData checks the
    // sender itself.
    setStateKind(kData);
}

void CoursewareManagerBase::syncInfo()
{
    journal("syncInfo");
    QTimer::singleShot(0, this, [this] {
        // Checked when the timer fires, so a page that ended in between is not announced.
        if (!m_webUrl.isEmpty())
            emit onInitInfo(m_webUrl, m_webTitle);
    });
}

void CoursewareManagerBase::syncData(bool full)
{
    journal("syncData", full);
    QTimer::singleShot(0, this, [this] {
        QJsonObject state;
        // Read when the event loop gets here, so changes made after the call are included; value()
        // copies the map and adds no entry for an unknown page.
        const QMap<QString, QString> values = m_data.value(m_webUrl);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            state.insert(it.key(), it.value());
        emit onInitData(QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)));
    });
}

void CoursewareManagerBase::updateData(const QString &key, const QString &value)
{
    journal("updateData", key, value);
    if (key.isEmpty() || m_webUrl.isEmpty())
        return;
    // Stored before publishing, because onData drops the echo and would not store it.
    m_data[m_webUrl].insert(key, value);
    publishData(key, { { kKey, key }, { kValue, value } });
}

void CoursewareManagerBase::removeData(const QString &key)
{
    journal("removeData", key);
    if (key.isEmpty() || m_webUrl.isEmpty())
        return;
    m_data[m_webUrl].remove(key);
    publishData(key, { { kKey, key }, { kRemoved, true } });
}

void CoursewareManagerBase::publishData(const QString &key, const QJsonObject &body)
{
    const qint64 sent = m_nextSent++;
    // Registered before the send, so the number is already known whenever the echo arrives.
    m_sentData.insert(sent);
    QJsonObject tagged = body;
    tagged.insert(kPage, m_webUrl);
    // Sent as text because onData reads it with toString(), which gives an empty string for a JSON
    // number.
    tagged.insert(kSent, QString::number(sent));
    // A removal stays as this member's word on the key too, so that whoever joins later
    // does not find the value it took back.
    if (!publishState(kData + QLatin1Char('|') + key, kData, tagged))
        m_sentData.remove(sent);
}

void CoursewareManagerBase::resetState()
{
    ICanvasManager::resetState();
    m_data.clear();
    m_sentData.clear();
    m_nextSent = 1;
    m_authed.clear();
    m_webUrl.clear();
    m_webTitle.clear();
}

void CoursewareManagerBase::onSyncMessage(const SyncMessage &message)
{
    if (message.type == QLatin1String("web") || message.type == QLatin1String("webEnd")) {
        onWeb(message);
        return;
    }
    if (message.type == kData) {
        onData(message);
        return;
    }
    if (message.type != QLatin1String("auth")) {
        ICanvasManager::onSyncMessage(message);
        return;
    }
    const QString userId = message.body.value(QStringLiteral("userId")).toString();
    if (userId.isEmpty())
        return;
    const bool add = message.body.value(QStringLiteral("add")).toBool();
    if (add == m_authed.contains(userId))
        return;
    if (add)
        m_authed.insert(userId);
    else
        m_authed.remove(userId);
    emit onChangeUserAuth(userId, add);
}

CoursewareManagerBase *CoursewareManagerBase::current()
{
    return rolePair<CoursewareManagerBase, TeacherCoursewareManager, StudentCoursewareManager>();
}

void CoursewareManagerBase::onWeb(const SyncMessage &message)
{
    if (message.senderId != UserManager::instance()->teacherId()) {
        qWarning().noquote() << "courseware:" << message.type << "from" << message.senderId
                             << "refused: only the teacher may send it";
        return;
    }
    if (message.type == QLatin1String("webEnd")) {
        if (m_webUrl.isEmpty())
            return;
        // Must come before the address is cleared, since the address is the key.
        m_data.remove(m_webUrl);
        m_webUrl.clear();
        m_webTitle.clear();
        onWebEnded();
        return;
    }
    const QString url = message.body.value(QStringLiteral("url")).toString();
    const QString title = message.body.value(QStringLiteral("title")).toString();
    if (url.isEmpty()) {
        qWarning().noquote() << "courseware: page from" << message.senderId
                             << "refused: no address";
        return;
    }
    // A repeated page is dropped, but a new title for the same address goes on and keeps the
    // page's values.
    if (url == m_webUrl && title == m_webTitle)
        return;
    m_webUrl = url;
    m_webTitle = title;
    // Values of other pages are no longer needed; those of this one may have come first.
    for (auto it = m_data.begin(); it != m_data.end();) {
        if (it.key() == url)
            ++it;
        else
            it = m_data.erase(it);
    }
    onWebArrived(url, title);
}

void CoursewareManagerBase::onData(const SyncMessage &message)
{
    const bool teacher = message.senderId == UserManager::instance()->teacherId();
    if (!teacher && !m_authed.contains(message.senderId)) {
        qWarning().noquote() << "courseware: page data from" << message.senderId
                             << "refused: not allowed to work the courseware";
        return;
    }
    const QString page = message.body.value(kPage).toString();
    const QString key = message.body.value(kKey).toString();
    const QJsonValue value = message.body.value(kValue);
    const bool removed = message.body.value(kRemoved).toBool();
    if (page.isEmpty() || key.isEmpty() || (!removed && !value.isString())) {
        qWarning().noquote() << "courseware: page data from" << message.senderId
                             << "refused: no page, key or text value";
        return;
    }
    // The session is compared first, so an equal number from another session does not use up one
    // of this member's. A missing number reads as 0, which is not issued because counting starts
    // at 1. Without this check a late echo could undo a newer local change: after setting a key to
    // "1" and then "2", the echo of "1" would put "1" back.
    if (message.session == SyncChannel::instance()->session()
        && m_sentData.remove(message.body.value(kSent).toString().toLongLong()))
        return; // the own echo: kept when it was sent
    QMap<QString, QString> &values = m_data[page];
    if (removed) {
        if (!values.remove(key))
            return;
        if (page == m_webUrl)
            emit onRemoveData(key);
        return;
    }
    const QString text = value.toString();
    auto found = values.find(key);
    if (found != values.end() && found.value() == text)
        return;
    values.insert(key, text);
    if (page == m_webUrl)
        emit onUpdateData(key, text);
}
