/*
 * Keeps the slides' drawings in one ordered map and answers questions from it. submitBoardData()
 * writes the map here and publishes the slide as state; onSyncMessage() writes the same map from
 * what the channel brings. A question looks the map up only when its queued call runs, so the
 * answer includes a submission made in between.
 */
#include "ppttiku.h"

#include "teachersender.h"

#include <QDebug>
#include <QJsonValue>
#include <QMetaObject>

namespace {

const QString kSlide = QStringLiteral("slide");
const QString kEmpty = QStringLiteral("[]");

} // namespace

PPTTiku *PPTTiku::instance()
{
    static PPTTiku tiku;
    return &tiku;
}

PPTTiku::PPTTiku()
    : RoomManagerBase(QStringLiteral("tiku"))
{
    // The teacher alone stores the slides' drawing.
    setTeacherOnly(kSlide);
    setStateKind(kSlide);
}

void PPTTiku::getBoardData(qint64 liveId, int resourceId, int pageIndex)
{
    journal("getBoardData", liveId, resourceId, pageIndex);
    QMetaObject::invokeMethod(
        this,
        [this, liveId, resourceId, pageIndex]() {
            emit onGetCanvasData(resourceId, pageIndex,
                                 m_slides.value(Slide(liveId, resourceId, pageIndex), kEmpty));
        },
        Qt::QueuedConnection);
}

void PPTTiku::getAllBoardData(qint64 liveId, int resourceId)
{
    journal("getAllBoardData", liveId, resourceId);
    QMetaObject::invokeMethod(
        this,
        [this, liveId, resourceId]() {
            QMap<int, QString> deck;
            // Keys of one deck differ only in the slide, so no entry overwrites another. A deck
            // with nothing stored gives an empty map, and the finished signal still follows.
            for (auto it = m_slides.cbegin(); it != m_slides.cend(); ++it) {
                if (std::get<0>(it.key()) == liveId && std::get<1>(it.key()) == resourceId)
                    deck.insert(std::get<2>(it.key()), it.value());
            }
            emit onGetAllCanvasData(resourceId, deck);
            emit onGetAllCanvasDataFinished();
        },
        Qt::QueuedConnection);
}

void PPTTiku::submitBoardData(qint64 liveId, int resourceId, int pageIndex, const QString &data)
{
    journal("submitBoardData", liveId, resourceId, pageIndex, data);
    // Kept at once, as the server has it when it answers; the others learn it from the
    // channel, and whoever joins later finds it there.
    m_slides.insert(Slide(liveId, resourceId, pageIndex), data);
    // The key names one slide: class 12, deck 7, slide 3 is "12.7.3", so a new drawing does not
    // touch the state of the other slides. The class id travels as text because a JSON number held
    // as a double is exact only up to 2^53, less than a qint64 can hold.
    publishState(QStringLiteral("%1.%2.%3").arg(liveId).arg(resourceId).arg(pageIndex), kSlide,
                 { { QStringLiteral("liveId"), QString::number(liveId) },
                   { QStringLiteral("resourceId"), resourceId },
                   { QStringLiteral("pageIndex"), pageIndex },
                   { QStringLiteral("data"), data } });
}

void PPTTiku::onSyncMessage(const SyncMessage &message)
{
    if (message.type != kSlide)
        return;
    // The teacher alone stores the slides' drawing; a student's word would overwrite it.
    if (!isFromTeacher(message)) {
        qWarning().noquote() << "slide drawing from" << message.senderId
                             << "ignored: only the teacher stores it";
        return;
    }
    bool liveIdOk = false;
    const qint64 liveId
        = message.body.value(QStringLiteral("liveId")).toString().toLongLong(&liveIdOk);
    const QJsonValue resourceId = message.body.value(QStringLiteral("resourceId"));
    const QJsonValue pageIndex = message.body.value(QStringLiteral("pageIndex"));
    const QJsonValue data = message.body.value(QStringLiteral("data"));
    // A field that is missing or of the wrong kind drops the message before the map is touched. A
    // class id sent as a number is refused too: toString() makes it empty, which is no number.
    if (!liveIdOk || !resourceId.isDouble() || !pageIndex.isDouble() || !data.isString())
        return;
    m_slides.insert(Slide(liveId, resourceId.toInt(), pageIndex.toInt()), data.toString());
}

void PPTTiku::resetState()
{
    m_slides.clear();
}
