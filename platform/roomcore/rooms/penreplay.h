#pragma once

#include "roomcore/penrecording.h"
#include "roomcore/practicestudentmanager.h"
#include "roomcore/roomcore_global.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVector>

#include <vector>

// A dot pen played from a recording (PenRecording) by the local student, as a pen link
// would write: at its first touch of a page the pen says it is on that page
// (PracticeStudentManager::penOnPage), the points written are sent as they come, gathered
// every kTickMs (sendPenPoints), and each stroke, once the pen lifts, is sent whole
// (sendStroke).  The samples keep their times from the start.  The strokes are numbered
// from 1 in the order they begin, on and on over the replays of one PenReplay.
class ROOMCORE_EXPORT PenReplay : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 40;
    // The ink the strokes are sent with.
    static const QColor &inkColor();

    explicit PenReplay(QObject *parent = nullptr);

    // Plays the samples from now; a replay still running is cut short first (its open
    // stroke is not sent whole).  False while the local member is not a student.
    bool start(const QVector<PenRecording::Sample> &samples);
    bool isRunning() const { return m_timer.isActive(); }

signals:
    // Every sample was sent; false when the channel took some of it not.
    void finished(bool sent);

private:
    void tick();
    void play(const PenRecording::Sample &sample,
              QVector<PracticeStudentManager::PenPiece> *pieces);

    QTimer m_timer;
    QElapsedTimer m_clock;
    QVector<PenRecording::Sample> m_samples;
    int m_next = 0;
    int m_strokeId = 0;
    QString m_pageShown; // the page the pen last said it was on
    std::vector<PointData> m_stroke; // the points of the open stroke
    bool m_sent = true;
};
