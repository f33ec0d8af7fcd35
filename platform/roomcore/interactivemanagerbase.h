#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// Interactive courseware pushed to the students.  Base of the teacher/student pair.
class ROOMCORE_EXPORT InteractiveManagerBase : public RoomManagerBase
{
    Q_OBJECT
public:
    void syncInfo();
    void stopSync();

    // The running question: the interaction's and the question's ids; empty when none.
    QString getInteractId() const { return m_interactId; }
    QString getQuestionId() const { return m_questionId; }

    void resetState() override;

protected:
    explicit InteractiveManagerBase();

    QString m_interactId;
    QString m_questionId;
};
