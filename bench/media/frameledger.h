#pragma once

#include <QtGlobal>

#include <mutex>
#include <unordered_map>
#include <vector>

// The frames of a class's streams (one sender's picture as one member reads it back), each
// known by the 16-bit number drawn into it: when it was sent, and whether and how late it
// was read back.  Only the frames sent while counting is on are judged, but their reading
// counts whenever it comes before summary().  A number names the latest frame sent with it
// on its stream, so numbers may wrap at 65536; a number never sent on the stream is no
// frame.  The first reading of a frame counts, a later one of the same frame (a tile
// reading the same picture twice) does not.  Times are a clock's nanoseconds, the same
// clock for sending and reading.  Any thread.
class FrameLedger
{
public:
    struct Summary
    {
        qint64 sent = 0; // frames counted, each stream's own
        qint64 received = 0; // of those, read back
        qint64 lost = 0; // never read back
        qint64 late = 0; // read back later than lateMs
        double medianMs = -1.0; // of those read back; -1 when none was
        double p95Ms = -1.0;
    };

    FrameLedger(int streams, double lateMs);

    // Whether the frames sent from now on are judged.
    void setCounting(bool counting);
    void sent(int stream, quint16 number, qint64 atNs);
    void received(int stream, quint16 number, qint64 atNs);
    // Streams of which a frame was read back, counted or not.
    int streamsHeard() const;
    Summary summary() const;

private:
    struct Frame
    {
        qint64 sentNs = 0;
        bool counted = false;
        bool read = false;
    };
    struct Stream
    {
        std::unordered_map<quint16, Frame> frames;
        bool heard = false;
    };

    const double m_lateMs;
    mutable std::mutex m_mutex;
    std::vector<Stream> m_streams;
    bool m_counting = false;
    qint64 m_sent = 0;
    qint64 m_late = 0;
    std::vector<double> m_latenciesMs;
};
