#pragma once

#include "roomcore/canvasprotocol.h"
#include "roomcore/practicecanvasprotocolalt.h"
#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// What a dot pen wrote, as it wrote it: one sample a line (JSON Lines), in the order the
// pen gave them,
//   {"t":120,"dot":"ada.1.1","book":1,"pageNo":1,"x":210.5,"y":330,"width":3,"state":0}
// t: ms since the recording began (never going back), the page as the pen reads it (its dot
// address, book and page number: PracticeRecordText::readPage), the point in page units
// (a page is 1240 x 1754), the line's width and the point's state (0 the pen touches the
// paper, 1 it moves, 2 it lifts).  A stroke begins with 0, goes on on the same page with 1
// and ends with 2; the recording ends with every stroke ended.  Blank lines are skipped.
// The one place where a recording is read.
class ROOMCORE_EXPORT PenRecording
{
public:
    struct Sample
    {
        qint64 timeMs = 0;
        PracticeCanvasProtocolAlt page;
        PointData point;
    };

    static constexpr int kMaxSamples = 200000;
    static constexpr qint64 kMaxTimeMs = 4LL * 3600 * 1000;
    static constexpr double kMaxWidth = 100.0;

    // The samples of the text; false (the reason, naming the line, in *error when given)
    // for anything that is not a whole recording.
    static bool parse(const QByteArray &text, QVector<Sample> *samples, QString *error = nullptr);
};
