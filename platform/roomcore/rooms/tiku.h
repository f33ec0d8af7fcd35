#pragma once

#include "roomcore/practicebookindex.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QRectF>
#include <QString>

#include <tuple>

// The question bank of the practice pages: per student and dot-paper page, the page's book
// and page number, its picture and answer areas, the teacher's records written back and
// the scores.  The embedded room's bank knows every page the pens report (by the book and
// page number they give).  Pictures and answer areas come from the practice book of the
// class material ("practice/pages.json", PracticeBookIndex), read once through the room's
// class server, whose address the picture's is too; a page the book lacks has neither.
// What the teacher writes back and scores is the teacher's kept word on the "tiku" topic
// ("practiceBoard" {"userId","dot","data"} under "userId|dot", "practiceScore"
// {"userId","dot","questionId","score"} under "userId|dot|questionId"), so a teacher's
// program that comes back finds it: asking for a page hands the teacher's records back
// (onGetTeacherCanvasData) and the answer areas carry the scores.  Answers come from the
// event loop, as a server's would: the page first, then its picture and answer areas, then
// the records.
class ROOMCORE_EXPORT Tiku : public RoomManagerBase
{
    Q_OBJECT
public:
    static Tiku *instance();

    void getPageInfo(const QString &studentId, const QString &dotAddress, int bookId, int pageId);
    void scoreQuestion(const QString &studentId, const QString &dotAddress, int questionId,
                       int score);
    void submitTeacherBoardData(const QString &studentId, const QString &dotAddress,
                                const QString &data);
    // What was written back for the student's page; empty when nothing was.
    QString teacherBoardData(const QString &studentId, const QString &dotAddress) const;
    void resetState() override;

signals:
    void onGetPageInfo(const QString &dotAddress, int bookId, int pageId);
    void onGetImage(const QString &dotAddress, const QString &url);
    void onGetAnswerArea(const QString &dotAddress, int questionId, int score, int dotWidth,
                         const QRectF &area);
    void onGetTeacherCanvasData(const QString &dotAddress, const QString &data);
    void onGetStudentCanvasData(const QString &dotAddress, const QJsonArray &data);

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    Tiku();
    struct PageAsked
    {
        QString studentId;
        QString dotAddress;
        int bookId = 0;
        int pageId = 0;
    };
    void answerPage(const PageAsked &asked);
    void answerMaterial(const PageAsked &asked);
    void loadBook();
    void onBoardMessage(const SyncMessage &message);
    void onScoreMessage(const SyncMessage &message);

    using Question = std::tuple<QString, QString, int>; // student, page, question

    QHash<QPair<QString, QString>, QString> m_teacherData; // (student, page) -> records
    QMap<Question, int> m_scores;
    PracticeBookIndex m_book;
    QString m_bookBase; // the practice folder's address the book was read from
    bool m_bookLoading = false;
    QList<PageAsked> m_waitingForBook;
};
