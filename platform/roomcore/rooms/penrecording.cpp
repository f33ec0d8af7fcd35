/*
 * Reads a pen recording, one JSON object per line, and accepts it only if its samples form
 * complete strokes. readSample() checks a line by itself; parse() then checks it against the
 * samples before it for time, stroke and page. The first fault ends the reading with its line
 * number, and the caller's samples are written only after the whole text has passed.
 */
#include "penrecording.h"

#include "roomcore/jsonnumber.h"
#include "practicerecordtext.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr double kPageWidth = 1240.0;
constexpr double kPageHeight = 1754.0;

bool inRange(const QJsonValue &value, double low, double high, double *read)
{
    // NaN and infinities fail the comparisons.
    *read = value.toDouble();
    // isDouble() is needed because a missing value or a string reads as 0, which would pass a
    // range starting at 0.
    return value.isDouble() && *read >= low && *read <= high;
}

// One line's sample; false with the reason.
bool readSample(const QByteArray &line, PenRecording::Sample *sample, QString *reason)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject()) {
        *reason = QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonObject object = document.object();
    if (!JsonNumber::toInt64(object.value(QStringLiteral("t")), 0, PenRecording::kMaxTimeMs,
                             &sample->timeMs)) {
        *reason = QStringLiteral("\"t\" is not a time in ms");
        return false;
    }
    if (!PracticeRecordText::readPage(object, &sample->page, reason))
        return false;
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    if (!inRange(object.value(QStringLiteral("x")), 0.0, kPageWidth, &x)
        || !inRange(object.value(QStringLiteral("y")), 0.0, kPageHeight, &y)) {
        *reason = QStringLiteral("\"x\" and \"y\" are not a place on the page");
        return false;
    }
    // inRange() lets its lower bound through, so a width of 0 needs the second test.
    if (!inRange(object.value(QStringLiteral("width")), 0.0, PenRecording::kMaxWidth, &width)
        || width <= 0.0) {
        *reason = QStringLiteral("\"width\" is not a line's width");
        return false;
    }
    int state = 0;
    // The enum's ends bound the number, so the cast below never gets one outside them.
    if (!JsonNumber::toInt(object.value(QStringLiteral("state")), PointData::Begin, PointData::End,
                           &state)) {
        *reason = QStringLiteral("\"state\" is not 0, 1 or 2");
        return false;
    }
    sample->point = PointData(x, y, width);
    sample->point.state = static_cast<PointData::State>(state);
    return true;
}

bool fail(QString *error, int lineNumber, const QString &reason)
{
    // The reason is filled in last, so a "%1" inside it is not taken for a place marker.
    if (error)
        *error = QStringLiteral("line %1: %2").arg(lineNumber).arg(reason);
    return false;
}

} // namespace

bool PenRecording::parse(const QByteArray &text, QVector<Sample> *samples, QString *error)
{
    QVector<Sample> read;
    bool inStroke = false;
    QString strokePage;
    int lineNumber = 0;
    for (const QByteArray &line : text.split('\n')) {
        // Blank lines count too, so the number in an error matches the line in the text.
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        // Tested before the line is read: exactly kMaxSamples samples pass, and the next line that
        // is not blank fails.
        if (read.size() == kMaxSamples)
            return fail(error, lineNumber, QStringLiteral("more than %1 samples").arg(kMaxSamples));
        Sample sample;
        QString reason;
        if (!readSample(line, &sample, &reason))
            return fail(error, lineNumber, reason);
        // Equal times are allowed; only a smaller one is refused.
        if (!read.isEmpty() && sample.timeMs < read.constLast().timeMs)
            return fail(error, lineNumber, QStringLiteral("the time goes back"));
        const bool begins = sample.point.state == PointData::Begin;
        // One comparison catches both faults: a Begin while a stroke is open (true and true), and
        // any other state while none is (false and false). In Begin, End, End the third sample
        // fails.
        if (begins == inStroke)
            return fail(error, lineNumber,
                        begins ? QStringLiteral("a stroke begins inside another")
                               : QStringLiteral("a point outside a stroke"));
        // Only a Begin may change the page; later points must keep the address stored from the
        // sample before.
        if (!begins && sample.page.dotAddress != strokePage)
            return fail(error, lineNumber, QStringLiteral("a stroke goes onto another page"));
        inStroke = sample.point.state != PointData::End;
        strokePage = sample.page.dotAddress;
        read.append(sample);
    }
    // Text without samples never opens a stroke, so it passes and gives an empty list.
    if (inStroke)
        return fail(error, lineNumber, QStringLiteral("the recording ends inside a stroke"));
    if (samples)
        *samples = read;
    return true;
}
