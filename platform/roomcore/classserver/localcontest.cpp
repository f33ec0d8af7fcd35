/*
 * Reads a quiz from JSON and runs it by the clock. No timer is involved: the running question is
 * worked out from the time each call brings, so a caller must pass the same clock throughout.
 * After construction only the recorded answers change, and who is still in is derived from them on
 * demand, not stored. The limits on a quiz are checked while it is read; the constructor takes its
 * questions as they are.
 */
#include "localcontest.h"

#include "roomcore/jsonnumber.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

// Entries are gathered in a local list and handed over only when the last one has passed, so a
// refused quiz leaves the caller's list as it was. Either pointer may be null.
bool LocalContest::readQuiz(const QByteArray &json, QVector<Question> *questions, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        return fail(QStringLiteral("the quiz is not a JSON array"));
    const QJsonArray entries = document.array();
    if (entries.isEmpty() || entries.size() > kMaxQuestions)
        return fail(QStringLiteral("the quiz holds %1 questions").arg(entries.size()));
    QVector<Question> read;
    for (const QJsonValue &entry : entries) {
        const QJsonObject object = entry.toObject();
        Question question;
        question.text = object.value(QStringLiteral("text")).toString();
        for (const QJsonValue &option : object.value(QStringLiteral("options")).toArray())
            question.options << option.toString();
        // toString() gives an empty text for a value that is not a string, so an option such as 5
        // is refused here too.
        const bool textsGiven = !question.text.isEmpty()
            && std::none_of(question.options.cbegin(), question.options.cend(),
                            [](const QString &option) { return option.isEmpty(); });
        if (!entry.isObject() || !textsGiven || question.options.size() < 2
            || question.options.size() > 4)
            return fail(QStringLiteral("question %1 has no text or not 2 to 4 options")
                            .arg(read.size() + 1));
        // The index counts from 0, so with 3 options the range passed is 0 to 2.
        if (!JsonNumber::toInt(object.value(QStringLiteral("right")), 0,
                               int(question.options.size()) - 1, &question.right))
            return fail(QStringLiteral("question %1 has no right option").arg(read.size() + 1));
        read.append(question);
    }
    if (questions)
        *questions = read;
    return true;
}

// The interval is raised to at least 1 because questionAt() divides by it. m_answers takes its
// size from m_questions, which is declared, and so initialised, before it.
LocalContest::LocalContest(QVector<Question> questions, qint64 intervalMs, qint64 startMs)
    : m_questions(std::move(questions))
    , m_intervalMs(qMax<qint64>(1, intervalMs))
    , m_startMs(startMs)
    , m_answers(m_questions.size())
{ }

// With an interval of 20000 and a start of 1000, time 45000 gives 44000 / 20000 = 2, the third
// question. Before the start the elapsed time counts as 0, so the first question is already the
// running one.
int LocalContest::questionAt(qint64 nowMs) const
{
    const qint64 elapsed = qMax<qint64>(0, nowMs - m_startMs);
    return int(qMin<qint64>(elapsed / m_intervalMs, m_questions.size()));
}

LocalContest::Answer LocalContest::answer(const QString &userId, int question, int choice,
                                          qint64 nowMs)
{
    // This check comes first because it also keeps the index within range for the lookups below.
    if (question != questionAt(nowMs) || question >= m_questions.size())
        return Answer::NotRunning;
    if (choice < 0 || choice >= m_questions.at(question).options.size())
        return Answer::NoOption;
    if (m_answers.at(question).contains(userId))
        return Answer::Again;
    // The first question has no earlier ones to fail, so anyone may enter there; later only
    // members in standing() may answer.
    if (question > 0 && !standing(question).contains(userId))
        return Answer::Out;
    m_answers[question].insert(userId, choice);
    return Answer::Taken;
}

// Only those who answered the first question can be in, so its answers are the list of candidates.
QStringList LocalContest::standing(int count) const
{
    if (count <= 0 || m_answers.isEmpty())
        return {};
    QStringList in;
    for (auto it = m_answers.first().cbegin(); it != m_answers.first().cend(); ++it) {
        bool right = true;
        // A missing answer reads as -1, which matches no option index, so a missed question counts
        // like a wrong one.
        for (int question = 0; question < count && right; ++question)
            right = m_answers.at(question).value(it.key(), -1) == m_questions.at(question).right;
        if (right)
            in << it.key();
    }
    // QHash has no fixed order; sorting gives the same list for the same answers.
    std::sort(in.begin(), in.end());
    return in;
}

QJsonObject LocalContest::state(qint64 nowMs) const
{
    const int question = questionAt(nowMs);
    const bool over = question >= m_questions.size();
    QJsonArray rightAnswers;
    QJsonArray answerCounts;
    // Stops before the running question, so its right answer is not told while it can still be
    // answered.
    for (int ended = 0; ended < question; ++ended) {
        rightAnswers.append(m_questions.at(ended).right);
        answerCounts.append(int(m_answers.at(ended).size()));
    }
    // While the first question runs the count is 0, and so is the number standing.
    const QStringList in = standing(question);
    QJsonObject state { { QStringLiteral("questionCount"), int(m_questions.size()) },
                        { QStringLiteral("question"), question },
                        { QStringLiteral("intervalMs"), double(m_intervalMs) },
                        { QStringLiteral("rightAnswers"), rightAnswers },
                        { QStringLiteral("answerCounts"), answerCounts },
                        { QStringLiteral("standing"), int(in.size()) },
                        { QStringLiteral("over"), over } };
    if (over) {
        state.insert(QStringLiteral("leftMs"), 0);
        state.insert(QStringLiteral("winners"), QJsonArray::fromStringList(in));
        return state;
    }
    const Question &running = m_questions.at(question);
    const qint64 elapsed = qMax<qint64>(0, nowMs - m_startMs);
    // At 44000 ms elapsed with an interval of 20000, 4000 ms of the question are gone and 16000
    // are left.
    state.insert(QStringLiteral("leftMs"), double(m_intervalMs - elapsed % m_intervalMs));
    state.insert(QStringLiteral("text"), running.text);
    state.insert(QStringLiteral("options"), QJsonArray::fromStringList(running.options));
    state.insert(QStringLiteral("answered"), int(m_answers.at(question).size()));
    return state;
}
