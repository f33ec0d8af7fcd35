/*
 * Draws the pen records of students and teacher on page canvases and writes the teacher's records
 * back to the question bank. Signals from the student, teacher, Tiku and download managers drive
 * the slots; addDotAddress puts a page in m_pages and in the list, and data that arrives before
 * its canvas is ready is parked until onPracticeCanvasReady replays it. The restore paths share
 * m_studentIds and m_teacherIds with the live path to skip records already drawn. m_teacherBoard
 * holds what goes back to the bank and m_dirty tells for which pages; submitTeacherCanvasData
 * works through them on a timer and before another student is selected.
 */
#include "Forms/Board/Controller/practicecanvascontroller.h"

#include "Canvas/canvaslist.h"
#include "Canvas/shapeids.h"
#include "Canvas/shapetype.h"

#include "roomcore/practicerecordtext.h"
#include "roomcore/practicestudentmanager.h"
#include "roomcore/practiceteachermanager.h"
#include "roomcore/tiku.h"
#include "utilcore/pathutil.h"

#include <QGraphicsView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScrollArea>

#include <glog/logging.h>

#include <algorithm>

namespace {

// Students and teacher draw in separate layers of one page and have separate id sets, so student
// record 7 and teacher record 7 can both be on the same page.
constexpr int kStudentLayer = 0;
constexpr int kTeacherLayer = 1;

// The log streams take std::string here, so Qt strings pass through this first.
std::string text(const QString &value)
{
    return value.toStdString();
}

} // namespace

PracticeCanvasController *PracticeCanvasController::instance()
{
    static PracticeCanvasController controller;
    return &controller;
}

// Subscribes to the managers for the controller's whole life. The canvas list is not made here;
// slots that may run before it exists either create it through canvasList() or check m_list.
PracticeCanvasController::PracticeCanvasController()
{
    PracticeStudentManager *students = PracticeStudentManager::instance();
    connect(students, &PracticeStudentManager::onRestorePracticeStatus, this,
            &PracticeCanvasController::onUpdatePracticeStatus);
    connect(students, &PracticeStudentManager::onUpdatePracticeStatus, this,
            &PracticeCanvasController::onUpdatePracticeStatus);
    connect(students, &PracticeStudentManager::onAddPenData, this,
            &PracticeCanvasController::onAddStudentPenData);
    connect(students, &PracticeStudentManager::onRestoreCanvasData, this,
            &PracticeCanvasController::onRestoreStudentCanvasData);
    // Restored and updated canvas data share one slot: records whose id is already in m_studentIds
    // are skipped there, so an update that repeats old records draws just the new ones.
    connect(students, &PracticeStudentManager::onUpdateCanvasData, this,
            &PracticeCanvasController::onRestoreStudentCanvasData);
    connect(students, &PracticeStudentManager::onUpdateOnCallResponse, this,
            &PracticeCanvasController::onUpdateOnCallResponse);
    PracticeTeacherManager *teacher = PracticeTeacherManager::instance();
    connect(teacher, &PracticeTeacherManager::onAddPenData, this,
            &PracticeCanvasController::onAddTeacherPenData);
    connect(teacher, &PracticeTeacherManager::onRestoreCanvasData, this,
            &PracticeCanvasController::onRestoreTeacherCanvasData);
    Tiku *tiku = Tiku::instance();
    // The answer to getPageInfo comes back here, and this is what makes a page known and gives it
    // a canvas.
    connect(tiku, &Tiku::onGetPageInfo, this, &PracticeCanvasController::addDotAddress);
    connect(tiku, &Tiku::onGetImage, this, &PracticeCanvasController::downloadImage);
    connect(tiku, &Tiku::onGetAnswerArea, this, &PracticeCanvasController::addAnswerArea);
    connect(tiku, &Tiku::onGetTeacherCanvasData, this,
            &PracticeCanvasController::onGetTikuTeacherCanvasData);
    connect(tiku, &Tiku::onGetStudentCanvasData, this,
            &PracticeCanvasController::onGetTikuStudentCanvasData);
    connect(DownloadManager::instance(), &DownloadManager::sigTaskFinished, this,
            &PracticeCanvasController::onDownloaded);
    // The teacher's changed pages are written back as the practice goes on.
    m_submitTimer.setInterval(kSubmitIntervalMs);
    // Connected here but started in canvasList(), since there is nothing to write back before a
    // list exists.
    connect(&m_submitTimer, &QTimer::timeout, this,
            &PracticeCanvasController::submitTeacherCanvasData);
}

PracticeCanvasController::~PracticeCanvasController()
{
    // The download manager was given raw pointers to these records, so the tasks are withdrawn
    // before m_images frees them.
    for (const auto &image : m_images)
        DownloadManager::instance()->removeTask(image.second.get());
    // A list no host took goes with its controller.
    if (m_list && !static_cast<QScrollArea *>(m_list)->parent())
        delete m_list;
}

CanvasList *PracticeCanvasController::canvasList()
{
    if (m_list)
        return m_list;
    m_list = new CanvasList;
    // The host that takes the list may delete it before this controller goes. Clearing the pointer
    // keeps isReady() and the other m_list checks truthful, and lets the next canvasList() call
    // build and wire a new list.
    connect(static_cast<QScrollArea *>(m_list), &QObject::destroyed, this,
            [this] { m_list = nullptr; });
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setContentStyleSheet(
        QStringLiteral("background-image:url(:/board/res/default/board/tip.png);"
                       "background-repeat: no-repeat;background-position: center center;"));
    // A new list has a new canvas control, so the connections are made again for each list, before
    // it is handed to the caller.
    wireList();
    m_submitTimer.start();
    return m_list;
}

// Connects the list's own events, that is, what the teacher does on the pages. Cursor, tool and
// scroll events are passed on while tutoring; drawing, erasing and scoring are passed on whether
// or not a student is being tutored.
void PracticeCanvasController::wireList()
{
    ICanvasControl *list = m_list->canvasControl();
    connect(list, &ICanvasControl::sigCanUndo, this, &PracticeCanvasController::sigCanUndo);
    // m_tutoring is read when the event fires, so starting or stopping tutoring needs no
    // reconnecting.
    connect(list, &ICanvasControl::onSetCursor, this, [this](ShapeType type) {
        if (m_tutoring)
            sendCursor(type);
    });
    connect(list, &ICanvasControl::onShowCursor, this, [this](bool shown) {
        if (m_tutoring)
            PracticeTeacherManager::instance()->showCursor(shown);
    });
    connect(list, &ICanvasControl::onSetCursorPos, this, [this](QGraphicsView *, QPointF point) {
        if (m_tutoring)
            PracticeTeacherManager::instance()->setCursorPos(point.x(), point.y());
    });
    connect(list, &ICanvasControl::onSetScrollOffset, this, [this](double offset) {
        if (m_tutoring)
            PracticeTeacherManager::instance()->setScrollOffset(offset);
    });
    connect(list, &ICanvasControl::onAddDrawPoint, this,
            [this](const QString &dot, const CanvasProtocolPtr &record) {
                // The canvas knows a page by its dot address alone, while the teacher manager is
                // also given the book and page numbers, which m_pages supplies. Points on a page
                // that is not in m_pages are not passed on.
                const auto page = m_pages.constFind(dot);
                if (page != m_pages.constEnd())
                    PracticeTeacherManager::instance()->addDrawPoint(record, &page.value());
            });
    connect(list, &ICanvasControl::onAddShape, this,
            [this](const QString &dot, const CanvasProtocolPtr &record) {
                const auto page = m_pages.constFind(dot);
                if (page != m_pages.constEnd())
                    PracticeTeacherManager::instance()->addShape(record, &page.value());
                if (!record)
                    return;
                // Keyed by record id, so a record that comes again with the same id replaces the
                // earlier one instead of being written back twice.
                m_teacherBoard[dot][record->id] = record;
                markDirty(dot);
            });
    connect(list, &ICanvasControl::onEraseShape, this,
            [this](const QString &dot, const CanvasProtocolPtr &record) {
                const auto page = m_pages.constFind(dot);
                if (page != m_pages.constEnd())
                    PracticeTeacherManager::instance()->eraseShape(record, &page.value());
                const auto board = m_teacherBoard.find(dot);
                // The page is marked dirty as soon as it has a board, even if the id was not on
                // it; the cost is at most one extra write-back.
                if (record && board != m_teacherBoard.end()) {
                    board->erase(record->id);
                    markDirty(dot);
                }
            });
    connect(list, &ICanvasControl::onClearBoard, this, [this](const QString &dot) {
        // The board entry goes but the page is marked dirty, so the next submit finds no board and
        // sends "[]", which replaces the records with an empty array.
        m_teacherBoard.remove(dot);
        markDirty(dot);
    });
    connect(list, &ICanvasControl::onClearAllBoard, this, [this] {
        PracticeTeacherManager::instance()->clearBoard();
        m_teacherBoard.clear();
    });
    connect(list, &ICanvasControl::onReady, this, &PracticeCanvasController::onPracticeCanvasReady);
    // A score goes three ways: onto the page, to the teacher manager, and to the question bank
    // under the student selected at that moment.
    connect(list, &ICanvasControl::onScoreQuestion, this,
            [this](const QString &dot, int questionId, int score) {
                LOG(INFO) << "score question:" << text(dot) << "," << questionId << "," << score;
                m_list->canvasControl()->setQuestionScore(dot, questionId, score);
                PracticeTeacherManager::instance()->scoreQuestion(dot, questionId, score);
                Tiku::instance()->scoreQuestion(m_selectedStudentId, dot, questionId, score);
            });
}

void PracticeCanvasController::setSelectedStudentId(const QString &userId)
{
    // Choosing the same student again must not trigger a write-back, so it ends here.
    if (userId == m_selectedStudentId)
        return;
    // What the teacher wrote on the pages of the student before is that student's.
    if (!m_selectedStudentId.isEmpty())
        submitTeacherCanvasData();
    // Changed after the submit above, because submitTeacherCanvasData reads this member to decide
    // whose pages it writes.
    m_selectedStudentId = userId;
}

// False while there is no list, so a caller that got true may use m_list without a check of its
// own.
bool PracticeCanvasController::isReady(const QString &dotAddress)
{
    return m_list && m_list->canvasControl()->isReady(dotAddress);
}

// Sends the name of a tool to the student. Tools without an entry in the table send nothing, so
// the student's side keeps the cursor it was last sent.
void PracticeCanvasController::sendCursor(int tool)
{
    static const QMap<int, std::string> names { { ShapeType::Select, "cursor" },
                                                { ShapeType::Eraser, "eraser" },
                                                { ShapeType::Pen, "pencil" } };
    const auto name = names.constFind(tool);
    if (name != names.constEnd())
        PracticeTeacherManager::instance()->setCursor(name.value());
}

// Tutoring mode is entered only when a student is selected; m_tutoring then opens the cursor, tool
// and scroll forwarding set up in wireList.
void PracticeCanvasController::startTutoring()
{
    if (!m_selectedStudentId.isEmpty()) {
        m_tutoring = true;
        if (m_list)
            m_list->setTutoring(true);
    }
    LOG(INFO) << "tutor student:" << text(m_selectedStudentId);
    PracticeTeacherManager::instance()->syncTutorControl(m_selectedStudentId);
    LOG(INFO) << "tutor request offset";
    PracticeStudentManager::instance()->requestOffset();
    // onSetCursor reports changes of tool, so the tool already in the teacher's hand is sent once
    // here; otherwise the student would not learn of it until the teacher switched.
    if (m_tutoring && m_list)
        sendCursor(m_list->canvasControl()->shapeType());
}

void PracticeCanvasController::stopTutoring()
{
    if (m_tutoring)
        LOG(INFO) << "stop tutor student:" << text(m_selectedStudentId);
    PracticeTeacherManager::instance()->stopTutor();
    m_tutoring = false;
    if (m_list)
        m_list->setTutoring(false);
}

// Learns from status records which pages are in use. A record that does not parse is logged and
// skipped, and the rest of the batch is still handled.
void PracticeCanvasController::onUpdatePracticeStatus(const StringArray &content)
{
    for (const std::string &status : content) {
        PracticeCanvasProtocolAlt page;
        QString userId;
        QString error;
        if (!PracticeRecordText::parseStatus(QByteArray::fromStdString(status), &page, &userId,
                                             &error)) {
            LOG(WARNING) << "practice status refused: " << text(error);
            continue;
        }
        LOG(INFO) << "update dotaddress:" << text(page.dotAddress);
        m_statusPages.insert(page.dotAddress);
        // The question bank answers about a student's pages: the first student who writes
        // is the one chosen until the teacher chooses another.
        if (m_selectedStudentId.isEmpty())
            setSelectedStudentId(userId);
        // Asked after the student is set, because getPageInfo sends m_selectedStudentId along.
        // Until the answer puts the page in m_pages, a further status for it asks again.
        if (!m_pages.contains(page.dotAddress))
            getPageInfo(page.dotAddress, page.bookId, page.pageId);
    }
}

void PracticeCanvasController::getPageInfo(const QString &dotAddress, int bookId, int pageId)
{
    Tiku::instance()->getPageInfo(m_selectedStudentId, dotAddress, bookId, pageId);
}

// Makes a page known and gives it a canvas at its sorted place in the list. An address that fails
// the format check never enters m_pages, and downloadImage relies on that when it builds a file
// name from it.
void PracticeCanvasController::addDotAddress(const QString &dotAddress, int bookId, int pageId)
{
    if (!PracticeRecordText::isDotAddress(dotAddress)) {
        LOG(WARNING) << "add dotaddress refused:" << text(dotAddress);
        return;
    }
    PracticeCanvasProtocolAlt page { dotAddress, bookId, pageId };
    m_pages.insert(dotAddress, page);
    // The map is ordered by dot address, not by the pages' own ordering, so a copy is sorted to
    // find the position. If the new page sorts between two existing ones, indexOf gives 1 and the
    // canvas is put second.
    QVector<PracticeCanvasProtocolAlt> sorted = m_pages.values().toVector();
    std::sort(sorted.begin(), sorted.end());
    // indexOf gives -1 when nothing matches; the lower bound of 0 keeps the index valid.
    const int index = std::max(0, int(sorted.indexOf(page)));
    LOG(INFO) << "add dotaddress:" << text(dotAddress) << " at " << index;
    canvasList()->addCanvas(dotAddress, index);
}

void PracticeCanvasController::downloadImage(const QString &dotAddress, const QString &url)
{
    const auto page = m_pages.constFind(dotAddress);
    if (page == m_pages.constEnd()) {
        LOG(WARNING) << "download image:no dotAddress:" << text(dotAddress);
        return;
    }
    // The dot address was checked as a plain name when the page came.
    const QString name
        = QStringLiteral("%1_%2_%3.png").arg(dotAddress).arg(page->bookId).arg(page->pageId);
    LOG(INFO) << "download image :" << text(name) << "," << text(url);
    auto info = std::make_unique<download::DownloadInfo>();
    *info = { url, name, PathUtil::getClassAppDataPPTImageDir() + name, false };
    // Taken before the move below, which leaves info null. The object itself stays where it is on
    // the heap, so this pointer stays valid and is what onDownloaded compares against.
    download::DownloadInfo *task = info.get();
    // A second picture for the same page replaces the first. The old task is withdrawn first,
    // because the assignment below frees its record.
    if (const auto old = m_images.find(dotAddress); old != m_images.end())
        DownloadManager::instance()->removeTask(old->second.get());
    m_images[dotAddress] = std::move(info);
    // Added once m_images owns the record, so onDownloaded can find it however soon the result
    // comes.
    DownloadManager::instance()->addTask(task);
}

void PracticeCanvasController::onDownloaded(download::DownloadInfo *info,
                                            download::TaskResult result)
{
    // The download manager is shared, so a result may belong to another user of it. Matching by
    // pointer finds this controller's own tasks, and any other result falls through the loop
    // without effect.
    for (auto it = m_images.begin(); it != m_images.end(); ++it) {
        if (it->second.get() != info)
            continue;
        const QString dotAddress = it->first;
        if (result != download::Success) {
            LOG(WARNING) << "load image faild:" << text(dotAddress);
        } else {
            const QPixmap image(info->file);
            if (image.isNull())
                LOG(WARNING) << "null image faild:" << text(dotAddress);
            // canvasList() is used rather than m_list, so a picture that finishes after the host
            // deleted the list does not meet a null pointer.
            canvasList()->setBackImage(dotAddress, image);
        }
        return;
    }
}

void PracticeCanvasController::addAnswerArea(const QString &dotAddress, int questionId, int score,
                                             int dotWidth, const QRectF &area)
{
    // The width is a divisor below, so zero or less is turned away.
    if (dotWidth <= 0)
        return;
    // Areas arrive in units of the dot page and are drawn in units of the canvas page. One factor,
    // taken from the widths, serves both axes and keeps the proportions: with a dot page half as
    // wide as the canvas page it is 2, and an area at (10, 20) sized 30 by 40 becomes (20, 40)
    // sized 60 by 80.
    const double scale = CanvasList::PageWidth / dotWidth;
    const QRectF pageArea(area.left() * scale, area.top() * scale, area.width() * scale,
                          area.height() * scale);
    // For a page not ready, areas wait by question id, already scaled; a later area for the same
    // question replaces the waiting one.
    if (isReady(dotAddress))
        m_list->canvasControl()->addAnswerArea(dotAddress, questionId, score, pageArea);
    else
        m_pendingAnswerAreas[dotAddress][questionId] = qMakePair(score, pageArea);
}

// Delivers what was parked for a page, in a fixed order: answer areas, the bank's kept records,
// restored records, then live strokes. The order decides which copy wins when a record is in
// several of them, since the restore steps skip ids that an earlier step has drawn.
void PracticeCanvasController::onPracticeCanvasReady(const QString &canvasId)
{
    LOG(INFO) << "Practice Canvas Ready " << text(canvasId);
    // take() removes the entries as it reads them, here and below, so a page that reports ready
    // again does not get the same data twice.
    const auto areas = m_pendingAnswerAreas.take(canvasId);
    for (auto it = areas.cbegin(); it != areas.cend(); ++it)
        m_list->canvasControl()->addAnswerArea(canvasId, it.key(), it->first, it->second);
    if (m_pendingTikuTeacher.contains(canvasId))
        onRestoreTikuTeacherCanvasData(canvasId, m_pendingTikuTeacher.take(canvasId));
    if (m_pendingTikuStudent.contains(canvasId))
        onRestoreTikuStudentCanvasData(canvasId, m_pendingTikuStudent.take(canvasId));
    // Restored records were parked as their original texts, so they can go through the same slots
    // that received them, which now find the page ready.
    const QMap<int, StringMap> restore = m_pendingRestore.take(canvasId);
    if (restore.contains(Student))
        onRestoreStudentCanvasData(restore.value(Student));
    if (restore.contains(Teacher))
        onRestoreTeacherCanvasData(restore.value(Teacher));
    // Live strokes last: they are newer than anything restored.  A stroke drawn whole from
    // what was kept is not drawn a second time from its points.
    const QSet<int> drawnStudent = m_studentIds.value(canvasId);
    const QSet<int> drawnTeacher = m_teacherIds.value(canvasId);
    for (const PracticePendingLive::Record &live : m_pendingLive.take(canvasId)) {
        PracticeCanvasProtocolAlt livePage;
        const CanvasProtocolPtr record = PracticeRecordText::parse(live.text, &livePage);
        // A record with its mark set passes even when its id is drawn: for the teacher it means
        // erase, and a stroke already on the page is just what it has to remove.
        if (record && !record->mark
            && (live.kind == Student ? drawnStudent : drawnTeacher).contains(record->id))
            continue;
        if (live.kind == Student)
            onAddStudentPenData({ live.text });
        else
            onAddTeacherPenData({ live.text });
    }
}

// The page must be ready, as m_list is used unchecked. Each point carries its own state, so a
// stroke may be spread over several records; Move and End calls name no id and continue on the
// given page and layer, which is why records must be replayed in arrival order.
void PracticeCanvasController::replayLive(const CanvasProtocolPtr &record,
                                          const PracticeCanvasProtocolAlt &page, Kind kind)
{
    ICanvasControl *list = m_list->canvasControl();
    const QString &dot = page.dotAddress;
    const int layer = kind == Student ? kStudentLayer : kTeacherLayer;
    for (const PointData &point : record->points) {
        const QPointF at(point.x, point.y);
        switch (point.state) {
        // Remembering the id at the first point keeps a later restore of the same record from
        // drawing the stroke a second time.
        case PointData::Begin:
            (kind == Student ? m_studentIds : m_teacherIds)[dot].insert(record->id);
            list->beginDrawPoint(dot, layer, ShapeType::Pen, record->id, at, point.width, false);
            break;
        case PointData::Move:
            list->moveDrawPoint(dot, layer, at, point.width, false);
            break;
        case PointData::End:
            list->endDrawPoint(dot, layer, ShapeType::Pen, at, point.width, false);
            // The end of a student's stroke is turned into a scroll offset for listeners; the
            // teacher's own strokes do not cause this.
            if (kind == Student)
                emit setStudentLastWritingPos(m_list->canvasOffset(dot, at));
            break;
        }
    }
}

// Common path for live records of both writers. The parsed record is used for a ready page; for a
// page still waiting the text itself is parked with its writer kind, and onPracticeCanvasReady
// sends it through here again.
void PracticeCanvasController::addLive(const StringArray &value, Kind kind)
{
    for (const std::string &recordText : value) {
        PracticeCanvasProtocolAlt page;
        const CanvasProtocolPtr record = PracticeRecordText::parse(recordText, &page);
        if (!record)
            continue;
        if (!isReady(page.dotAddress)) {
            // Kept for the page: its canvas draws it once it is ready.
            m_pendingLive.park(page.dotAddress, kind, recordText);
            continue;
        }
        // A marked teacher record stands for an erasure and is applied by id, without replaying
        // points. Student records are not tested for the mark and go on to the replay.
        if (kind == Teacher && record->mark) {
            m_list->canvasControl()->eraseShape(page.dotAddress, record->id, false, false);
            continue;
        }
        replayLive(record, page, kind);
    }
}

void PracticeCanvasController::onAddStudentPenData(const StringArray &value)
{
    addLive(value, Student);
}

void PracticeCanvasController::onAddTeacherPenData(const StringArray &value)
{
    addLive(value, Teacher);
}

// Works in two passes: the first sorts out duplicates and pages that are not ready and groups the
// rest by page, the second draws the groups.
void PracticeCanvasController::onRestoreStudentCanvasData(const StringMap &content)
{
    if (content.empty())
        return;
    std::map<QString, CanvasProtocolPtrMap> collected;
    for (const auto &entry : content) {
        PracticeCanvasProtocolAlt page;
        const CanvasProtocolPtr record = PracticeRecordText::parse(entry.second, &page);
        if (!record || m_studentIds[page.dotAddress].contains(record->id))
            continue;
        if (!isReady(page.dotAddress)) {
            m_pendingRestore[page.dotAddress][Student].emplace(entry.first, entry.second);
            continue;
        }
        // Set during the first pass, so a second entry with the same id in this batch is already
        // skipped by the check above.
        m_studentIds[page.dotAddress].insert(record->id);
        collected[page.dotAddress][record->id] = record;
    }
    LOG(INFO) << "restore student data:" << collected.size();
    for (const auto &page : collected) {
        for (const auto &record : page.second)
            m_list->canvasControl()->addShape(page.first, kStudentLayer, record.second);
    }
}

// Like the student version, but accepted records also enter m_teacherBoard and mark the page
// dirty, so the next submit writes them back to the question bank as well.
void PracticeCanvasController::onRestoreTeacherCanvasData(const StringMap &content)
{
    if (content.empty())
        return;
    std::map<QString, CanvasProtocolPtrMap> collected;
    QMap<QString, int> largest;
    for (const auto &entry : content) {
        PracticeCanvasProtocolAlt page;
        const CanvasProtocolPtr record = PracticeRecordText::parse(entry.second, &page);
        if (!record)
            continue;
        const QString &dot = page.dotAddress;
        if (!isReady(dot)) {
            m_pendingRestore[dot][Teacher].emplace(entry.first, entry.second);
            continue;
        }
        // Tested before the duplicate check below, because an erasure names an id that may well be
        // in m_teacherIds and would be skipped there. The record is taken out of this batch and
        // off the board.
        if (record->mark) {
            collected[dot].erase(record->id);
            const auto board = m_teacherBoard.find(dot);
            if (board != m_teacherBoard.end()) {
                board->erase(record->id);
                markDirty(dot);
            }
            continue;
        }
        if (m_teacherIds[dot].contains(record->id))
            continue;
        m_teacherBoard[dot][record->id] = record;
        markDirty(dot);
        m_teacherIds[dot].insert(record->id);
        collected[dot][record->id] = record;
        // The largest id accepted for each page: ids 4, 9 and 6 leave 9. A page without an entry
        // starts from 0.
        largest[dot] = std::max(largest.value(dot), record->id);
    }
    LOG(INFO) << "restore teacher data:" << collected.size();
    for (auto it = largest.cbegin(); it != largest.cend(); ++it)
        noteShapeId(it.key(), it.value());
    for (const auto &page : collected) {
        for (const auto &record : page.second)
            m_list->canvasControl()->addShape(page.first, kTeacherLayer, record.second);
    }
}

// The bank's answer becomes the page's board, replacing what was held there, and the same records
// are then drawn or parked.
void PracticeCanvasController::onGetTikuTeacherCanvasData(const QString &dotAddress,
                                                          const QString &data)
{
    LOG(INFO) << "restore tiku teacher data:" << text(dotAddress);
    const CanvasProtocolPtrMap records
        = CanvasProtocolBuilder::parseCanvasProtocolArray(data, nullptr);
    m_teacherBoard[dotAddress] = records;
    if (records.empty())
        return;
    // Board and bank now hold the same records, so there is nothing to write back until the next
    // change. An empty answer returns earlier and leaves the flag as it was.
    m_dirty[dotAddress] = false;
    onRestoreTikuTeacherCanvasData(dotAddress, records);
}

void PracticeCanvasController::onGetTikuStudentCanvasData(const QString &dotAddress,
                                                          const QJsonArray &data)
{
    LOG(INFO) << "restore tiku student data:" << text(dotAddress);
    // The shared parser takes text, so the array is written out as compact JSON and parsed again.
    const QString array = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    onRestoreTikuStudentCanvasData(dotAddress,
                                   CanvasProtocolBuilder::parseCanvasProtocolArray(array, nullptr));
}

// Draws the bank's teacher records, or parks the whole set if the page is not ready; a newer set
// replaces a parked one.
void PracticeCanvasController::onRestoreTikuTeacherCanvasData(const QString &dotAddress,
                                                              const CanvasProtocolPtrMap &content)
{
    if (content.empty())
        return;
    if (!isReady(dotAddress)) {
        m_pendingTikuTeacher[dotAddress] = content;
        return;
    }
    if (!m_pages.contains(dotAddress))
        return;
    LOG(INFO) << "restore teacher tiku data:" << text(dotAddress);
    int largest = 0;
    for (const auto &entry : content) {
        // Skips records already on the page, whether restored or drawn live, and records without
        // points, which have nothing to draw. A skipped empty record does not claim its id.
        if (m_teacherIds[dotAddress].contains(entry.first) || entry.second->points.empty())
            continue;
        m_teacherIds[dotAddress].insert(entry.first);
        largest = std::max(largest, entry.first);
        m_list->canvasControl()->addShape(dotAddress, kTeacherLayer, entry.second);
    }
    noteShapeId(dotAddress, largest);
}

// Student counterpart of the function above. It leaves m_teacherBoard and the dirty flags alone,
// since students' records are not written back from here.
void PracticeCanvasController::onRestoreTikuStudentCanvasData(const QString &dotAddress,
                                                              const CanvasProtocolPtrMap &content)
{
    if (content.empty())
        return;
    if (!isReady(dotAddress)) {
        m_pendingTikuStudent[dotAddress] = content;
        return;
    }
    if (!m_pages.contains(dotAddress))
        return;
    LOG(INFO) << "restore student tiku data:" << text(dotAddress);
    for (const auto &entry : content) {
        if (m_studentIds[dotAddress].contains(entry.first) || entry.second->points.empty())
            continue;
        m_studentIds[dotAddress].insert(entry.first);
        m_list->canvasControl()->addShape(dotAddress, kStudentLayer, entry.second);
    }
}

// Scrolls the list to the offset in a JSON reply, given as a number or as text: 120.5 and "120.5"
// both give 120.5. Malformed JSON, a missing field or text that is not a number gives 0, the top
// of the list.
void PracticeCanvasController::onUpdateOnCallResponse(const QString &content)
{
    LOG(INFO) << "on call:" << text(content);
    const QJsonValue offset
        = QJsonDocument::fromJson(content.toUtf8()).object().value(QStringLiteral("offset"));
    bool ok = false;
    double value = offset.isDouble() ? offset.toDouble() : offset.toString().toDouble(&ok);
    if (!offset.isDouble() && !ok)
        value = 0.0;
    if (m_list)
        m_list->scrollToPagePosition(value);
}

// Writes each dirty page of m_pages to the bank as a full array of its records, not as a
// difference, so a page erased to nothing is sent as an empty array. The records go under the
// student selected now, so this has to run before the selection changes.
void PracticeCanvasController::submitTeacherCanvasData()
{
    for (auto page = m_pages.cbegin(); page != m_pages.cend(); ++page) {
        const QString &dot = page.key();
        // value() gives false for a page that was never marked, so untouched pages cost no
        // request.
        if (!m_dirty.value(dot))
            continue;
        LOG(INFO) << "submit tiku teacher data:" << text(m_selectedStudentId) << "," << text(dot);
        const auto board = m_teacherBoard.constFind(dot);
        const QString data = board == m_teacherBoard.constEnd()
            ? QStringLiteral("[]")
            : CanvasProtocolBuilder::toCanvasProtocolArray(board.value(), nullptr);
        Tiku::instance()->submitTeacherBoardData(m_selectedStudentId, dot, data);
        m_dirty[dot] = false;
    }
    PracticeTeacherManager::instance()->clearBoard();
}
