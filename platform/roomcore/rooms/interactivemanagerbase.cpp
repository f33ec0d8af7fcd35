/*
 * Tracks the question page the teacher has open and announces it on request. Incoming messages set
 * m_index once sender and value pass their checks; syncInfo() reports it later with m_url, and
 * resetState() puts back -1, which silences the report.
 */
#include "interactivemanagerbase.h"

#include "usermanager.h"

#include <QDebug>
#include <QJsonValue>
#include <QTimer>

InteractiveManagerBase::InteractiveManagerBase()
    : RoomManagerBase(QStringLiteral("interactive"))
{
    setTeacherOnly(QStringLiteral("index"));
    setStateKind(QStringLiteral("index"));
}

void InteractiveManagerBase::syncInfo()
{
    journal("syncInfo");
    // The index is tested when the callback runs, so a reset in between means no signal.
    QTimer::singleShot(0, this, [this] {
        if (m_index >= 0)
            emit onInitInfo(m_index, m_url);
    });
}

void InteractiveManagerBase::stopSync()
{
    journal("stopSync");
}

void InteractiveManagerBase::resetState()
{
    m_interactId.clear();
    m_questionId.clear();
    m_url.clear();
    m_index = -1;
}

void InteractiveManagerBase::onSyncMessage(const SyncMessage &message)
{
    if (message.type != QLatin1String("index"))
        return;
    if (message.senderId != UserManager::instance()->teacherId()) {
        qWarning().noquote() << "interactive:" << message.type << "from" << message.senderId
                             << "refused: only the teacher may send it";
        return;
    }
    const QJsonValue index = message.body.value(QStringLiteral("index"));
    // toInt(-1) also gives -1 for a fraction, so 2.5 is refused like -3 or a missing index, while
    // 0 passes.
    if (!index.isDouble() || index.toInt(-1) < 0) {
        qWarning().noquote() << "interactive: index from" << message.senderId << "refused";
        return;
    }
    m_index = index.toInt();
}
