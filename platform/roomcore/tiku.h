#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QHash>
#include <QJsonArray>
#include <QPair>
#include <QRectF>
#include <QString>

// The question bank of the practice pages: per student and dot-paper page, the page's book
// and page number, its picture and answer areas, the teacher's records written back and
// the scores.  The embedded room's bank knows every page the pens report (by the book and
// page number they give), has no pictures or answer areas, and keeps what the teacher
// writes back for the run: asking for a page again hands the teacher's records back
// (onGetTeacherCanvasData).  Answers come from the event loop, as a server's would.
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

private:
    Tiku();

    QHash<QPair<QString, QString>, QString> m_teacherData; // (student, page) -> records
};
