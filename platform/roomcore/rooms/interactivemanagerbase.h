#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// Interactive courseware pushed to the students.  Base of the teacher/student pair.
class ROOMCORE_EXPORT InteractiveManagerBase : public RoomManagerBase
{
    Q_OBJECT
public:
    // Announces the question page the teacher had open with onInitInfo (from the event
    // loop), as on entering; nothing when none was open.
    void syncInfo();
    void stopSync();

    // The running question: the interaction's and the question's ids; empty when none.
    QString getInteractId() const { return m_interactId; }
    QString getQuestionId() const { return m_questionId; }

    void resetState() override;

signals:
    // The index of the question page open when this client entered, and the address of
    // the question sent from it (empty when none is running).
    void onInitInfo(int index, const QString &url);

protected:
    explicit InteractiveManagerBase();
    void onSyncMessage(const SyncMessage &message) override;

    QString m_interactId;
    QString m_questionId;
    QString m_url;
    int m_index = -1; // the open question page; -1: none
};
