/*
 * Keeps the teacher's list of opened cloud files by index and passes deck changes on. Opening a
 * file only records it and emits a signal; the members hear of a deck through setPPTUrl, which
 * publishes it. onChangePPT follows when a deck message comes in.
 */
#include "teachercloudpptmanager.h"

#include "syncmessage.h"

TeacherCloudPPTManager *TeacherCloudPPTManager::instance()
{
    static TeacherCloudPPTManager manager;
    return &manager;
}

TeacherCloudPPTManager::TeacherCloudPPTManager()
    : PPTManagerBase(QStringLiteral("cloudppt"))
{ }

void TeacherCloudPPTManager::openCloudFile(const QString &name, const QString &url, int resourceId,
                                           int openWay)
{
    journal("openCloudFile", name, url, resourceId, openWay);
    if (!isTeacherRole() || name.isEmpty() || url.isEmpty() || resourceId < 0)
        return;
    // A file already listed, by resource id and url, keeps its index; a new one goes one past the
    // highest, so gaps are not filled again.
    int index = kFirstCloudIndex;
    for (auto it = m_infos.cbegin(); it != m_infos.cend(); ++it) {
        if (it.value().resourceId == resourceId && it.value().url == url) {
            index = it.key();
            break;
        }
        index = qMax(index, it.key() + 1);
    }
    // For a file listed before, this replaces the stored name.
    m_infos.insert(index, CloudInfo { resourceId, name, url });
    m_currentIndex = index;
    emit sigOpenCloudFile(resourceId, openWay);
}

void TeacherCloudPPTManager::setCloudInfo(int index, const CloudInfo &info)
{
    m_infos.insert(index, info);
}

CloudInfo TeacherCloudPPTManager::getCloudInfo(int index) const
{
    // An unknown index gives a default CloudInfo.
    return m_infos.value(index);
}

void TeacherCloudPPTManager::removeCloudInfo()
{
    journal("removeCloudInfo");
    m_infos.clear();
}

void TeacherCloudPPTManager::setCurrentCloudIndex(int index)
{
    journal("setCurrentCloudIndex", index);
    m_currentIndex = index;
}

void TeacherCloudPPTManager::setPPTUrl(const QString &url, const QString &name, int resourceId,
                                       int kind)
{
    journal("setPPTUrl", url, name, resourceId, kind);
    publishDeck(url, name, resourceId);
}

void TeacherCloudPPTManager::onSyncMessage(const SyncMessage &message)
{
    // The base class handles the message first, as the deck values emitted below are read from it.
    PPTManagerBase::onSyncMessage(message);
    if (message.type == QLatin1String("deck"))
        emit onChangePPT(deckUrl(), deckResourceId(), deckName());
}

void TeacherCloudPPTManager::resetState()
{
    PPTManagerBase::resetState();
    m_infos.clear();
    m_currentIndex = kFirstCloudIndex;
}
