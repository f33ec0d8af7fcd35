#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

// The rules of an answer sheet that the teacher's results and the student's panel share.
class AnswerSheetRules
{
public:
    static constexpr int kMinOptions = 2;
    static constexpr int kMaxOptions = 10;

    // The chosen indices in ascending order, each once: what is judged and counted.
    static QVector<qint64> normalized(const QVector<qint64> &answers);
    // Right when the answer (taken normalized) has as many entries as rightAnswers and
    // each of them is a right answer.
    static bool isRightAnswer(const QVector<qint64> &answers, const QVector<qint64> &rightAnswers);
    // The number of option buttons to show for a sheet of that many options.
    static int clampOptionCount(int count);
    // "mm:ss" of a duration; the minutes run on past 59 ("75:03"); negative shows "00:00".
    static QString formatElapsed(qint64 seconds);
    // The combinations to show, highest count first (equal counts in key order): every
    // entry with the highest or the second-highest count and the first with the third.
    static QVector<QPair<QString, int>> keptCombinations(const QMap<QString, int> &choiceCounts);
};
