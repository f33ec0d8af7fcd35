#pragma once

#include "roomcore/interactivemanagerbase.h"
#include "roomcore/roomcore_global.h"

// The teacher's interactive courseware.
class ROOMCORE_EXPORT TeacherInteractiveManager : public InteractiveManagerBase
{
    Q_OBJECT
public:
    static TeacherInteractiveManager *instance();

    // The teacher sends a question page to the class: its address, the online students at
    // that moment, and the ids the class server knows it by.  The question starts now
    // (server time).
    void setUrl(const QString &url, int onlineStudentCount, const QString &interactId,
                const QString &questionId);
    // The question page the teacher has open, kept for his client when it enters again.
    void setIndex(int index);
    // Whether a question has been sent and not cleared since.
    bool isSend() const { return m_send; }
    // Ends the sent question.  Only the teacher's client ends it: anywhere else it does
    // nothing.
    void clearInfo();

    void resetState() override;

    // The running question's online-student count and start (server ms).
    int onlineStudentNum = 0;
    qint64 startTime = 0;

private:
    TeacherInteractiveManager();

    bool m_send = false;
};
