/*
 * Plays recorded pen samples to PracticeStudentManager in their own time. The clock started by
 * start() decides which samples are due at a tick; play() takes them in order, gathers their
 * points into pieces and tells of pages and finished strokes. The pieces live for one tick, while
 * the open stroke is kept across ticks until its end. m_sent gathers the result of each send and
 * goes out with finished().
 */
#include "penreplay.h"

#include <memory>

const QColor &PenReplay::inkColor()
{
    // The boards' own pen colour: a stroke a teacher finds kept looks as the ones drawn
    // live before his eyes.
    static const QColor ink(0xFD, 0x57, 0x22);
    return ink;
}

PenReplay::PenReplay(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &PenReplay::tick);
}

bool PenReplay::start(const QVector<PenRecording::Sample> &samples)
{
    if (!RoomManagerBase::isStudentRole())
        return false;
    m_samples = samples;
    m_next = 0;
    m_stroke.clear();
    m_pageShown.clear();
    m_sent = true;
    m_clock.start();
    m_timer.start();
    // Samples due at once go out without waiting for the first interval. With an empty list
    // finished() is emitted here, before start() returns.
    tick();
    return true;
}

void PenReplay::play(const PenRecording::Sample &sample,
                     QVector<PracticeStudentManager::PenPiece> *pieces)
{
    PracticeStudentManager *practice = PracticeStudentManager::instance();
    if (sample.page.dotAddress != m_pageShown) {
        // The pen's points so far go before the word that it is on another page.
        if (!pieces->isEmpty())
            m_sent = practice->sendPenPoints(*pieces) && m_sent;
        pieces->clear();
        // The call stands left of && so that it is still made after an earlier send has failed.
        m_sent = practice->penOnPage(sample.page) && m_sent;
        m_pageShown = sample.page.dotAddress;
    }
    if (sample.point.state == PointData::Begin) {
        ++m_strokeId;
        m_stroke.clear();
    }
    m_stroke.push_back(sample.point);
    // The points of one stroke in this tick travel as one record.
    if (pieces->isEmpty() || pieces->constLast().first->id != m_strokeId) {
        pieces->append({ std::make_shared<CanvasPenProtocol>(false, m_strokeId, inkColor(),
                                                             std::vector<PointData>(),
                                                             CanvasProtocolBase::Pen),
                         sample.page });
    }
    pieces->last().first->points.push_back(sample.point);
    if (sample.point.state != PointData::End)
        return;
    // The live points still gathered go out before the whole stroke they belong to.
    m_sent = practice->sendPenPoints(*pieces) && m_sent;
    pieces->clear();
    const CanvasPenProtocol stroke(false, m_strokeId, inkColor(), m_stroke,
                                   CanvasProtocolBase::Pen);
    m_sent = practice->sendStroke(stroke, sample.page) && m_sent;
    m_stroke.clear();
}

void PenReplay::tick()
{
    const qint64 now = m_clock.elapsed();
    QVector<PracticeStudentManager::PenPiece> pieces;
    // With samples at 0, 15, 38 and 52 ms, start() takes the first, a tick at 40 ms those at 15
    // and 38; a late tick catches up on all that is due.
    while (m_next < m_samples.size() && m_samples.at(m_next).timeMs <= now)
        play(m_samples.at(m_next++), &pieces);
    if (!pieces.isEmpty())
        m_sent = PracticeStudentManager::instance()->sendPenPoints(pieces) && m_sent;
    if (m_next < m_samples.size())
        return;
    m_timer.stop();
    emit finished(m_sent);
}
