#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVector>

#include <utility>

// The students' submissions: user id -> (nickname, chosen options as 0-based indices).
using StudentAnswerType = QMap<QString, std::pair<QString, QVector<qint64>>>;

// Answer sheets the teacher pushes to the students.  The teacher's sheet goes to every
// member ("sheet", kept for whoever joins later until the teacher closes it); a student's
// answer goes back ("answer", one per student and sheet, kept likewise).  Who answered is
// the member the sync channel names.  Signals reach every member; the client routes them
// by role.
class ROOMCORE_EXPORT PushAnswerSheetManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static PushAnswerSheetManager *instance();

    void stopSync();
    // Announces a running sheet with onInit (from the event loop), as on entering.
    void syncStatus();

    // The teacher's operations.
    void setAnswerSheet(const QVector<QString> &options, const QVector<qint64> &rightAnswers,
                        int number);
    void clearInfo();
    // A student's answer to the running sheet; the sender is the local member.
    void setStudentAnswer(const QString &userId, const QString &nickName,
                          const QVector<qint64> &answers);

    bool hasSheet() const { return !m_sheetId.isEmpty(); }
    // Server time (ms) at which the running sheet was sent; 0 without one.
    qint64 startTime() const { return m_startTimeMs; }
    QVector<QString> options() const { return m_options; }
    QVector<qint64> rightAnswers() const { return m_rightAnswers; }
    int liveMemberNumber() const { return m_number; }
    StudentAnswerType studentAnswers() const { return m_answers; }

    void resetState() override;

signals:
    void OnTeacherSendSheet(const QVector<QString> &options, const QVector<qint64> &rightAnswers);
    void OnStudentSubmitSheet(const StudentAnswerType studentAnswer);
    void onInit(const QVector<QString> &options, const QVector<qint64> &rightAnswers,
                const StudentAnswerType studentAnswer, int liveMemberNumber);
    void OnTeacherRemoveAnswerSheet();

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    explicit PushAnswerSheetManager();
    void onSheet(const SyncMessage &message);
    void onAnswer(const SyncMessage &message);
    void onClear();

    QString m_sheetId; // empty while no sheet runs
    QVector<QString> m_options;
    QVector<qint64> m_rightAnswers;
    int m_number = 0;
    qint64 m_startTimeMs = 0;
    StudentAnswerType m_answers;
};

Q_DECLARE_METATYPE(StudentAnswerType)
