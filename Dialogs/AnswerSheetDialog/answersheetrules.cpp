/*
 * Pure functions over their arguments, with no state kept between calls. Judging runs an answer
 * through normalized first, so the order of clicks and repeated entries don't affect the result.
 * The option count and the elapsed time are forced into a displayable range rather than rejected.
 */
#include "Dialogs/AnswerSheetDialog/answersheetrules.h"

#include <algorithm>

QVector<qint64> AnswerSheetRules::normalized(const QVector<qint64> &answers)
{
    QVector<qint64> sorted = answers;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

bool AnswerSheetRules::isRightAnswer(const QVector<qint64> &answers,
                                     const QVector<qint64> &rightAnswers)
{
    const QVector<qint64> chosen = normalized(answers);
    // Equal sizes plus containment mean equal sets, provided rightAnswers holds no repeats: chosen
    // 2, 0, 2 becomes 0, 2 and matches 2, 0. Two empty lists match as well.
    if (chosen.size() != rightAnswers.size())
        return false;
    return std::all_of(chosen.cbegin(), chosen.cend(),
                       [&rightAnswers](qint64 index) { return rightAnswers.contains(index); });
}

int AnswerSheetRules::clampOptionCount(int count)
{
    return std::clamp(count, kMinOptions, kMaxOptions);
}

QString AnswerSheetRules::formatElapsed(qint64 seconds)
{
    const qint64 shown = std::max<qint64>(seconds, 0);
    return QStringLiteral("%1:%2")
        .arg(shown / 60, 2, 10, QLatin1Char('0'))
        .arg(shown % 60, 2, 10, QLatin1Char('0'));
}

QVector<QPair<QString, int>>
AnswerSheetRules::keptCombinations(const QMap<QString, int> &choiceCounts)
{
    QVector<QPair<QString, int>> entries;
    for (auto it = choiceCounts.cbegin(); it != choiceCounts.cend(); ++it)
        entries.append({ it.key(), it.value() });
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QPair<QString, int> &a, const QPair<QString, int> &b) {
                         return a.second > b.second;
                     });
    QVector<QPair<QString, int>> kept;
    int distinct = 0;
    // No real count is -1, so the first entry opens the first group. Counts 5, 5, 3, 2, 2 keep 5,
    // 5, 3 and one 2.
    int lastCount = -1;
    for (const auto &entry : qAsConst(entries)) {
        if (entry.second != lastCount) {
            ++distinct;
            lastCount = entry.second;
            if (distinct == 3) {
                kept.append(entry); // only the first of the third-highest count
                break;
            }
        }
        kept.append(entry);
    }
    return kept;
}
