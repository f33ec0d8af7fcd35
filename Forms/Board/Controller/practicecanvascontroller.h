#pragma once

#include "Canvas/canvaslist.h"
#include "Canvas/surfacetoolbar.h"
#include "Forms/Board/Controller/practicependinglive.h"

#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/downloadmanager.h"
#include "roomcore/practicecanvasprotocolalt.h"
#include "roomcore/rtctypes.h"

#include <QJsonArray>
#include <QMap>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>

// The teacher's practice pages: one canvas per dot-paper page in a scrolling list
// (CanvasList).  The students' pen strokes and the teacher's own records are drawn on the
// page they name; the question bank (Tiku) gives each page its book, picture, answer areas
// and the records kept for it, and takes back the teacher's records of the selected
// student's pages and the scores.  What arrives for a page whose canvas is not ready yet
// (live strokes, restored records, answer areas, kept records) waits for it.  While the
// teacher tutors the selected student, the teacher's cursor, tool and scroll position go
// to that student.
class PracticeCanvasController : public QObject, public SurfaceToolbar<CanvasList>
{
    Q_OBJECT
public:
    static PracticeCanvasController *instance();
    PracticeCanvasController();
    ~PracticeCanvasController() override;

    // The page list, made on the first call (without parent: its host takes it).
    CanvasList *canvasList();
    QString selectedStudentId() const { return m_selectedStudentId; }
    // The student whose pages the question bank is asked about and written back for; the
    // teacher's records of the student chosen before are written back first.
    void setSelectedStudentId(const QString &userId);
    void startTutoring();
    void stopTutoring();
    bool isTutoring() const { return m_tutoring; }
    // How often the teacher's changed pages are written back to the question bank.
    static constexpr int kSubmitIntervalMs = 5000;

    // What comes from the students, the teacher's other programs and the question bank.
    void onUpdatePracticeStatus(const StringArray &content);
    void addDotAddress(const QString &dotAddress, int bookId, int pageId);
    void getPageInfo(const QString &dotAddress, int bookId, int pageId);
    void downloadImage(const QString &dotAddress, const QString &url);
    void addAnswerArea(const QString &dotAddress, int questionId, int score, int dotWidth,
                       const QRectF &area);
    void onPracticeCanvasReady(const QString &canvasId);
    void onAddStudentPenData(const StringArray &value);
    void onAddTeacherPenData(const StringArray &value);
    void onRestoreStudentCanvasData(const StringMap &content);
    void onRestoreTeacherCanvasData(const StringMap &content);
    void onGetTikuTeacherCanvasData(const QString &dotAddress, const QString &data);
    void onGetTikuStudentCanvasData(const QString &dotAddress, const QJsonArray &data);
    void onRestoreTikuTeacherCanvasData(const QString &dotAddress,
                                        const CanvasProtocolPtrMap &content);
    void onRestoreTikuStudentCanvasData(const QString &dotAddress,
                                        const CanvasProtocolPtrMap &content);
    void onUpdateOnCallResponse(const QString &content);
    void submitTeacherCanvasData();

signals:
    // The list's scroll value that centres the end of a student's last stroke.
    void setStudentLastWritingPos(double offset);
    void sigCanUndo(bool canUndo);

protected:
    // The tool bar's choices reach every page of the list; nothing while there is none.
    CanvasList *toolSurface() const override { return m_list; }

private:
    enum Kind { Student = 0, Teacher = 1 };
    void wireList();
    bool isReady(const QString &dotAddress);
    // Replays a live record's points on its page, in the kind's layer.
    void replayLive(const CanvasProtocolPtr &record, const PracticeCanvasProtocolAlt &page,
                    Kind kind);
    void addLive(const StringArray &value, Kind kind);
    void sendCursor(int tool);
    void markDirty(const QString &dotAddress) { m_dirty[dotAddress] = true; }
    void onDownloaded(download::DownloadInfo *info, download::TaskResult result);

    // The list; null once its host deleted it.
    CanvasList *m_list = nullptr;
    QString m_selectedStudentId;
    bool m_tutoring = false;
    QSet<QString> m_statusPages;
    QMap<QString, PracticeCanvasProtocolAlt> m_pages;
    QMap<QString, QSet<int>> m_teacherIds;
    QMap<QString, QSet<int>> m_studentIds;
    QMap<QString, QMap<int, StringMap>> m_pendingRestore; // page -> kind -> records
    QMap<QString, QMap<int, QPair<int, QRectF>>> m_pendingAnswerAreas;
    QMap<QString, CanvasProtocolPtrMap> m_pendingTikuTeacher;
    QMap<QString, CanvasProtocolPtrMap> m_pendingTikuStudent;
    // Live strokes that came before their page's canvas was ready, bounded.
    PracticePendingLive m_pendingLive;
    QMap<QString, CanvasProtocolPtrMap> m_teacherBoard;
    QMap<QString, bool> m_dirty;
    QTimer m_submitTimer;
    // The page pictures on their way, by dot address.
    std::map<QString, std::unique_ptr<download::DownloadInfo>> m_images;
};
