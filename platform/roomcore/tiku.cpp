/*
 * Answers page requests from the event loop and keeps the teacher's records in memory, one per
 * student and page.
 */
#include "tiku.h"

#include <QTimer>

Tiku *Tiku::instance()
{
    static Tiku tiku;
    return &tiku;
}

Tiku::Tiku() = default;

void Tiku::getPageInfo(const QString &studentId, const QString &dotAddress, int bookId, int pageId)
{
    journal("getPageInfo", { studentId, dotAddress, bookId, pageId });
    // Read now, not when the timer fires, so a record submitted in between is missing from this
    // answer, and a reset in between does not empty it.
    const QString stored = teacherBoardData(studentId, dotAddress);
    QTimer::singleShot(0, this, [this, dotAddress, bookId, pageId, stored] {
        // The page is announced before its records, so a listener knows the page they belong to.
        emit onGetPageInfo(dotAddress, bookId, pageId);
        if (!stored.isEmpty())
            emit onGetTeacherCanvasData(dotAddress, stored);
    });
}

void Tiku::scoreQuestion(const QString &studentId, const QString &dotAddress, int questionId,
                         int score)
{
    journal("scoreQuestion", { studentId, dotAddress, questionId, score });
}

void Tiku::submitTeacherBoardData(const QString &studentId, const QString &dotAddress,
                                  const QString &data)
{
    journal("submitTeacherBoardData", { studentId, dotAddress, data });
    // Replaces the page's earlier record; nothing is merged.
    m_teacherData.insert(qMakePair(studentId, dotAddress), data);
}

QString Tiku::teacherBoardData(const QString &studentId, const QString &dotAddress) const
{
    return m_teacherData.value(qMakePair(studentId, dotAddress));
}

void Tiku::resetState()
{
    m_teacherData.clear();
}
