/*
 * Keeps a local copy of each slide's shapes in step with the question bank behind PPTTiku.
 * loadPage submits the teacher's changed slides, shows the new one and paints it from the copy, or
 * asks the bank when the copy is empty. An answer passes through onGetTikuPptCanvasData, which
 * drops outdated ones, then mergeCachedPage, which lets local edits win, then
 * onRestoreTikuBoardData, which paints what is not shown yet. The dirty marks, local edits and
 * submission counts are shared by these steps and have to change together.
 */
#include "Forms/Board/Controller/pptcanvascontroller.h"

#include "Canvas/icanvascontrol.h"

#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/pptmanagerbase.h"
#include "roomcore/ppttiku.h"

#include <glog/logging.h>

#include <algorithm>

namespace {

qint64 liveId()
{
    const std::shared_ptr<ClassroomModel> room = ConfigManager::instance()->getRoomInfo();
    return room ? room->liveId : 0;
}

bool isPreview()
{
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    return model && model->preview;
}

} // namespace

PPTCanvasController::PPTCanvasController(ICanvasManager *manager, Side side, QObject *parent)
    : CanvasController(manager, side, parent)
{ }

void PPTCanvasController::init()
{
    // The base init ends by calling sync(), which is virtual, so the override below runs before
    // the question bank's signals are connected.
    CanvasController::init();
    PPTTiku *tiku = PPTTiku::instance();
    if (auto *deck = qobject_cast<PPTManagerBase *>(manager()))
        connect(tiku, &PPTTiku::onGetAllCanvasDataFinished, deck, &ICanvasManager::syncBoard,
                Qt::UniqueConnection);
    connect(tiku, &PPTTiku::onGetCanvasData, this, &PPTCanvasController::onGetTikuPptCanvasData,
            Qt::UniqueConnection);
    connect(tiku, &PPTTiku::onGetAllCanvasData, this,
            &PPTCanvasController::onGetAllTikuPptCanvasData, Qt::UniqueConnection);
}

void PPTCanvasController::uninit()
{
    CanvasController::uninit();
    PPTTiku *tiku = PPTTiku::instance();
    if (manager())
        disconnect(tiku, &PPTTiku::onGetAllCanvasDataFinished, manager(),
                   &ICanvasManager::syncBoard);
    disconnect(tiku, &PPTTiku::onGetCanvasData, this, &PPTCanvasController::onGetTikuPptCanvasData);
    disconnect(tiku, &PPTTiku::onGetAllCanvasData, this,
               &PPTCanvasController::onGetAllTikuPptCanvasData);
}

void PPTCanvasController::sync()
{
    ICanvasControl *canvas = control();
    auto *deck = qobject_cast<PPTManagerBase *>(manager());
    // Nothing is asked for until the canvas reports itself ready under this controller's prefix
    // and the manager is a slide manager.
    if (!canvas || !canvas->isReady(prefix()) || !deck)
        return;
    deck->syncStatus();
    deck->syncBoard();
}

void PPTCanvasController::release()
{
    // Submitting reads the dirty marks and the cached shapes, so it comes before the base class's
    // release. submitPptBoardData refuses students and previews as well; testing here spares the
    // log its warnings.
    if (isTeacher() && !isPreview())
        submitPptBoardData();
    CanvasController::release();
}

void PPTCanvasController::loadPage(int pageIndex, int resourceId)
{
    // Page and deck must both match: the same page number in another deck is loaded as a new
    // slide.
    if (pageIndex == this->pageIndex() && resourceId == this->resourceId()) {
        LOG(WARNING) << "load ppt page:stop repeat page:" << pageIndex
                     << " resource:" << resourceId;
        return;
    }
    LOG(INFO) << "load ppt page:" << pageIndex;
    if (isTeacher())
        submitPptBoardData(); // the slides left behind first
    showPage(pageIndex, resourceId, QStringLiteral("ppt.id.%1.%2").arg(resourceId).arg(pageIndex));
    // shownKey() follows the page on show, so it is read only after showPage.
    const QString key = shownKey();
    const CanvasProtocolPtrMap cached = cachedShapes(key);
    if (!cached.empty())
        onRestoreTikuBoardData(pageIndex, resourceId, cached);
    else if (!isPreview()) {
        // Exactly one entry is queued for each question, and before asking, so that an answer
        // finds its entry however soon it comes. A question without an entry would pair later
        // answers with the wrong counts.
        m_askedAt[key].append(m_submissions.value(key));
        PPTTiku::instance()->getBoardData(liveId(), resourceId, pageIndex);
    }
    if (isTeacher())
        applyConfigPen();
}

bool PPTCanvasController::mergeCachedPage(const QString &key, const QString &data)
{
    const CanvasProtocolPtrMap records
        = CanvasProtocolBuilder::parseCanvasProtocolArray(data, nullptr);
    // Record by record: what was drawn, changed or erased here since the slide was last
    // stored is newer than the answer, and what the answer lacks stays.
    const LocalEdits edits = m_localEdits.value(key);
    CanvasProtocolPtrMap &cached = m_shapeCache[key];
    bool storedDiffers = false;
    for (const auto &entry : records) {
        const int id = entry.first;
        // Example: the bank answers with shapes 1, 2 and 3, while here 2 was redrawn, 3 erased and
        // 4 added. The copy ends as 1, the local 2, and 4, and the slide counts as different.
        // After a local clear, an answered shape is taken only if its id is in the copy again.
        if (edits.drawn.contains(id) || edits.erased.contains(id)
            || (edits.cleared && cached.count(id) == 0)) {
            storedDiffers = true;
            continue;
        }
        cached[id] = entry.second;
    }
    for (const auto &entry : cached) {
        if (records.count(entry.first) == 0)
            storedDiffers = true;
    }
    // An answer without records leaves the dirty mark as it was, so local drawing still waiting to
    // be submitted is not forgotten.
    if (records.empty())
        return false;
    // The question bank holds the slide as it is here only when nothing differs.
    m_dirtyPages[key] = storedDiffers;
    return true;
}

void PPTCanvasController::onGetTikuPptCanvasData(int resourceId, int pageIndex, const QString &data)
{
    // Each answer settles the oldest question on its slide, whichever deck is on show now.
    const QString key = keyOf(pageIndex, resourceId);
    auto asked = m_askedAt.find(key);
    if (asked != m_askedAt.end() && !asked->isEmpty()) {
        const quint64 submissionsThen = asked->takeFirst();
        if (asked->isEmpty())
            m_askedAt.erase(asked);
        // Example: a question asked after two submissions carries 2. If the slide is submitted
        // again before the answer arrives, the count is 3, and 2 < 3 drops the answer. An equal
        // count lets it through.
        if (submissionsThen < m_submissions.value(key)) {
            LOG(WARNING) << "tiku ppt data older than the last submission dropped:" << resourceId
                         << "," << pageIndex;
            return;
        }
    }
    // The question is settled by now, so leaving here keeps the queue right. An answer for another
    // slide of the deck on show is still merged, but onRestoreTikuBoardData does not paint it.
    if (resourceId != this->resourceId())
        return;
    LOG(INFO) << "restore tiku ppt data:" << resourceId << "," << pageIndex;
    if (mergeCachedPage(key, data))
        onRestoreTikuBoardData(pageIndex, resourceId, cachedShapes(key));
}

void PPTCanvasController::onGetAllTikuPptCanvasData(int resourceId, const QMap<int, QString> &data)
{
    // While no deck is on show, with a resource id of 0 or below, the answer for any deck is
    // taken.
    if (this->resourceId() > 0 && this->resourceId() != resourceId)
        return;
    LOG(INFO) << "restore all tiku ppt data:" << resourceId;
    // Each slide takes the answer's records next to what it holds; a slide is painted
    // from its copy when it is shown.
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        mergeCachedPage(keyOf(it.key(), resourceId), it.value());
}

void PPTCanvasController::onRestoreTikuBoardData(int pageIndex, int resourceId,
                                                 const CanvasProtocolPtrMap &content)
{
    LOG(INFO) << "start restore ppt board tiku data:" << content.size();
    if (content.empty())
        return;
    if (pageIndex != this->pageIndex()) {
        LOG(WARNING) << "page index error:" << this->pageIndex() << "," << pageIndex;
        return;
    }
    if (resourceId != this->resourceId()) {
        LOG(WARNING) << "resource id error:" << this->resourceId() << "," << resourceId;
        return;
    }
    const QString key = shownKey();
    QSet<int> &shown = m_pageShapeIds[key];
    std::vector<CanvasProtocolPtr> kept;
    int largest = 0;
    for (const auto &entry : content) {
        const CanvasProtocolPtr &record = entry.second;
        // Live records enter the same id set, so a shape that has already arrived that way is not
        // drawn a second time.
        if (!record || shown.contains(record->id))
            continue;
        // Skipped before its id is noted, so a later record of the same stroke that does have
        // points can still be drawn.
        if (record->type == CanvasProtocolBase::Pen && record->points.empty())
            continue;
        shown.insert(record->id);
        kept.push_back(record);
        largest = std::max(largest, record->id);
    }
    setShapeIdFloor(largest);
    LOG(INFO) << "restore ppt board tiku pageIndex:" << pageIndex << ", resouceId" << resourceId
              << " ," << kept.size();
    addShapesKeepingPen(kept);
}

void PPTCanvasController::submitPptBoardData()
{
    if (!isTeacher()) {
        LOG(WARNING) << "student shound not submit tiku";
        return;
    }
    if (isPreview()) {
        LOG(WARNING) << "do not submit board data in preview mode";
        return;
    }
    // Only the slides changed here; no page is cleared for it.
    for (auto it = m_dirtyPages.begin(); it != m_dirtyPages.end(); ++it) {
        if (!it.value())
            continue;
        int slide = -1;
        int resource = -1;
        parsePageKey(it.key(), slide, resource);
        LOG(INFO) << "submit tiku ppt data:" << it.key().toStdString();
        // A dirty slide without a cached entry is sent as an empty array, which is how an emptied
        // slide reaches the question bank.
        const auto cached = m_shapeCache.constFind(it.key());
        const QString data = cached == m_shapeCache.cend()
            ? QStringLiteral("[]")
            : CanvasProtocolBuilder::toCanvasProtocolArray(*cached, nullptr);
        PPTTiku::instance()->submitBoardData(liveId(), resource, slide, data);
        // These three go together: the slide is no longer dirty, its edits no longer override
        // answers, and the higher count makes answers to earlier questions outdated.
        it.value() = false;
        m_localEdits.remove(it.key());
        ++m_submissions[it.key()];
    }
}

void PPTCanvasController::onClearBoard()
{
    // The base class clears first, so that what is submitted is the slide's state after the clear.
    // On a student's side the submission returns without sending.
    CanvasController::onClearBoard();
    if (pageIndex() != -1)
        submitPptBoardData();
}
