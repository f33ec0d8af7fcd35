#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

// One quiz contest of the embedded room's class server.  Its questions run one after the
// other from its start, each for the interval; a member answers the running question once,
// and stays in while every answer was right (a question missed puts it out too).  When a
// question's time is up its right answer is told; when the last one's is, the contest is
// over and those still in have won.  Times are the server's clock in ms, given by the caller.
class ROOMCORE_EXPORT LocalContest
{
public:
    struct Question
    {
        QString text;
        QStringList options; // 2 to 4
        int right = 0;
    };
    static constexpr int kMaxQuestions = 50;

    // A quiz file: a JSON array of {"text", "options": [2 to 4 texts], "right": index},
    // 1 to kMaxQuestions of them; false with the reason for any other.
    static bool readQuiz(const QByteArray &json, QVector<Question> *questions, QString *error);

    LocalContest() = default;
    LocalContest(QVector<Question> questions, qint64 intervalMs, qint64 startMs);

    // The running question's index; the question count once the contest is over.
    int questionAt(qint64 nowMs) const;
    bool isOver(qint64 nowMs) const { return questionAt(nowMs) >= m_questions.size(); }

    enum class Answer {
        Taken,
        NotRunning, // not the question running now (or the contest is over)
        NoOption,
        Out, // the member missed or got wrong an earlier question
        Again, // the member answered this question already
    };
    Answer answer(const QString &userId, int question, int choice, qint64 nowMs);

    // What the pages show: {"questionCount", "question", "intervalMs", "leftMs", "text",
    // "options" (the running question's), "answered" (answers to it), "rightAnswers" and
    // "answerCounts" (of the questions whose time is up), "standing" (members still in after them),
    // "over", "winners" (once over: the members who answered every question right, by id)}.
    QJsonObject state(qint64 nowMs) const;

private:
    // Members who answered every one of the first `count` questions right.
    QStringList standing(int count) const;

    QVector<Question> m_questions;
    qint64 m_intervalMs = 0;
    qint64 m_startMs = 0;
    QVector<QHash<QString, int>> m_answers; // per question: each member's choice
};
