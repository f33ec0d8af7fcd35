/*
 * Turns the JSON description of a room into a ClassroomModel and a Result. parse() fills a copy of
 * the caller's model and a fresh Result and writes both back after the last check, so a failed
 * parse leaves the caller's objects as they were. Reader takes typed fields from one JSON object
 * and remembers the first error, so a run of fields can be read before a single ok() check. The
 * helpers for members, segments, quizzes and pages pass their error text up, and parse() puts the
 * section's name in front.
 */
#include "roominfoparser.h"

#include "jsonnumber.h"
#include "syncaddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <limits>

namespace {

// Reads go on after an error and return fallbacks, so values must not be used until ok() has been
// checked. A missing or null field is no error; a field of the wrong type is.
class Reader
{
public:
    explicit Reader(const QJsonObject &object)
        : m_object(object)
    { }

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    void fail(const QString &reason)
    {
        // The first failure wins, so the message names the earliest bad field in reading order.
        if (m_error.isEmpty())
            m_error = reason;
    }

    // With the default bounds, 0 to the largest int, callers can cast the result to int without
    // loss. The fallback itself is not range-checked, so it may lie outside the bounds and mark a
    // missing field.
    qint64 integer(const char *key, qint64 fallback, qint64 minimum = 0,
                   qint64 maximum = std::numeric_limits<int>::max())
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return fallback;
        qint64 number = 0;
        QString reason;
        if (!JsonNumber::toInt64(value, minimum, maximum, &number, &reason)) {
            fail(QStringLiteral("\"%1\" is not an integer in range: %2")
                     .arg(QLatin1String(key), reason));
            return fallback;
        }
        return number;
    }

    // Missing, null and "" all come back as an empty string; a caller that needs a value has to
    // test for that itself, as readUser() does for the user id.
    QString text(const char *key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return QString();
        if (!value.isString()) {
            fail(QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
            return QString();
        }
        return value.toString();
    }

    // Only JSON true and false are accepted; 1 or "true" is an error.
    bool flag(const char *key, bool fallback)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return fallback;
        if (!value.isBool()) {
            fail(QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key)));
            return fallback;
        }
        return value.toBool();
    }

    // A key whose value is null counts as present here, although the readers above treat null like
    // a missing field.
    bool has(const char *key) const { return m_object.contains(QLatin1String(key)); }

private:
    QJsonObject m_object;
    QString m_error;
};

// 2^50 ms is about 35,700 years. It is below 2^53, so a double holds such values exactly, and
// adding 100000 minutes (6,000,000,000 ms) stays far inside a qint64.
constexpr qint64 kMaxMs = qint64(1) << 50; // far beyond any date we meet

// The replay's interactive pages ("interactiveSegments": [{"url", "beginMs", "endMs",
// "narrow"}]) and screen-share stretches ("screenShareSegments": [{"beginMs", "endMs"}]),
// positions in milliseconds of the replay video.
bool readReplaySegments(const QJsonObject &playback, ClassroomModel *model, QString *error)
{
    // The model starts as a copy of the caller's, so old segments must go before new ones are
    // appended.
    model->replayInteractiveSegments.clear();
    model->replayScreenShareSegments.clear();
    const QJsonValue pages = playback.value(QStringLiteral("interactiveSegments"));
    const QJsonValue shares = playback.value(QStringLiteral("screenShareSegments"));
    // Only a missing list may be something other than an array: toArray() then gives an empty one
    // and the loops do nothing. An explicit null is refused.
    if ((!pages.isUndefined() && !pages.isArray())
        || (!shares.isUndefined() && !shares.isArray())) {
        *error = QStringLiteral("segments are not an array");
        return false;
    }
    // Reads the positions both segment kinds share. Its ok() test also covers fields the caller
    // read earlier with the same reader, such as url and narrow.
    const auto readSpan = [error](Reader &reader, int *beginMs, int *endMs) {
        *beginMs = int(reader.integer("beginMs", 0));
        *endMs = int(reader.integer("endMs", 0));
        // An empty span passes. With beginMs 5000 and no endMs, the end reads as 0 and the segment
        // is refused.
        if (reader.ok() && *endMs < *beginMs)
            reader.fail(QStringLiteral("a segment ends before it begins"));
        if (!reader.ok())
            *error = reader.error();
        return reader.ok();
    };
    for (const QJsonValue &value : pages.toArray()) {
        if (!value.isObject()) {
            *error = QStringLiteral("an interactive segment is not an object");
            return false;
        }
        Reader reader(value.toObject());
        ClassroomModel::ReplayInteractiveSegment segment;
        segment.url = reader.text("url");
        segment.narrow = int(reader.integer("narrow", 0));
        if (!readSpan(reader, &segment.beginMs, &segment.endMs))
            return false;
        model->replayInteractiveSegments.append(segment);
    }
    for (const QJsonValue &value : shares.toArray()) {
        if (!value.isObject()) {
            *error = QStringLiteral("a screen-share segment is not an object");
            return false;
        }
        Reader reader(value.toObject());
        ClassroomModel::ReplayScreenShareSegment segment;
        if (!readSpan(reader, &segment.beginMs, &segment.endMs))
            return false;
        model->replayScreenShareSegments.append(segment);
    }
    return true;
}

// The role comes from the caller, never from the JSON: parse() passes 1 for the teacher and 0 for
// students. On failure the user may be partly filled and must be dropped.
bool readUser(const QJsonValue &value, int role, User *user, QString *error)
{
    if (!value.isObject()) {
        *error = QStringLiteral("a member is not an object");
        return false;
    }
    Reader reader(value.toObject());
    user->userId = reader.text("userId");
    user->nickname = reader.text("nickname");
    user->online = reader.flag("online", true);
    user->platform = reader.text("platform");
    user->version = reader.text("version");
    user->supportPen = reader.flag("supportPen", false);
    user->role = role;
    // A member without an "online" field counts as online and so gets state 1.
    user->state = user->online ? 1 : 0;
    if (!reader.ok()) {
        *error = reader.error();
        return false;
    }
    // Tested after ok(), because an id of the wrong type also reads as empty and should be
    // reported as a type error instead.
    if (user->userId.isEmpty()) {
        *error = QStringLiteral("a member has no user id");
        return false;
    }
    return true;
}

// The class's quizzes: [{"title":"...","quizId":7}, ...]; absent: none.
bool readQuizzes(const QJsonValue &value, QVector<ClassroomModel::QuizItem> *out, QString *error)
{
    // Cleared before the test for absence, so a description without quizzes empties the list
    // copied from the caller's model.
    out->clear();
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isArray()) {
        *error = QStringLiteral("not an array");
        return false;
    }
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isObject()) {
            *error = QStringLiteral("an entry is not an object");
            return false;
        }
        Reader reader(entry.toObject());
        ClassroomModel::QuizItem quiz;
        quiz.title = reader.text("title");
        // -1 lies below the minimum of 0, so after a clean read a negative id can only mean that
        // the field was missing or null. Id 0 is valid.
        quiz.quizId = int(reader.integer("quizId", -1));
        if (reader.ok() && quiz.quizId < 0)
            reader.fail(QStringLiteral("a quiz has no id"));
        if (!reader.ok()) {
            *error = reader.error();
            return false;
        }
        out->append(quiz);
    }
    return true;
}

// The lesson's preset web pages: [{"url":"...","title":"..."}, ...]; absent: none.
bool readPushPages(const QJsonValue &value, QVector<ClassroomModel::PushPage> *out, QString *error)
{
    // As with the quizzes, an absent list removes the pages the model had.
    out->clear();
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isArray()) {
        *error = QStringLiteral("not an array");
        return false;
    }
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isObject()) {
            *error = QStringLiteral("an entry is not an object");
            return false;
        }
        Reader reader(entry.toObject());
        ClassroomModel::PushPage page;
        // Neither field is required; a missing one is left empty.
        page.url = reader.text("url");
        page.title = reader.text("title");
        if (!reader.ok()) {
            *error = reader.error();
            return false;
        }
        out->append(page);
    }
    return true;
}

} // namespace

// nowMs is used only for a start given relative to the present. On failure the return value is
// false and the reason goes to error, if one was passed.
bool RoomInfoParser::parse(const QByteArray &json, qint64 nowMs, ClassroomModel *model,
                           Result *result, QString *error)
{
    // The caller's error may be null, but the helpers write through theirs without a test, so they
    // are given local strings below.
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!model || !result)
        return fail(QStringLiteral("nothing to fill"));

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("room information is not JSON: ") + parseError.errorString());
    if (!document.isObject())
        return fail(QStringLiteral("room information is not a JSON object"));
    const QJsonObject root = document.object();
    Reader reader(root);

    // Starting from the caller's model keeps the fields that the description leaves alone.
    ClassroomModel filled = *model;
    Result parsed;
    const qint64 liveId = reader.integer("liveId", 0, 0, kMaxMs);
    // An id the model already has wins: with 42 in the model and 7 in the JSON, 42 stays. The JSON
    // value is still checked, and a bad one fails the parse.
    if (filled.liveId == 0)
        filled.liveId = liveId;
    filled.courseId = int(reader.integer("courseId", 0));
    filled.lessonId = int(reader.integer("lessonId", 0));
    filled.classId = int(reader.integer("classId", 0));
    filled.classTitle = reader.text("title");
    // An absolute start takes precedence over the offset. An offset of -10 puts the start 600000
    // ms before nowMs.
    if (reader.has("startTime"))
        filled.startTime = reader.integer("startTime", 0, 0, kMaxMs);
    else
        filled.startTime = nowMs + reader.integer("startOffsetMinutes", 0, -100000, 100000) * 60000;
    // With neither endTime nor durationMinutes the class lasts 45 minutes, so it ends 2,700,000 ms
    // after the start.
    if (reader.has("endTime"))
        filled.endTime = reader.integer("endTime", 0, 0, kMaxMs);
    else
        filled.endTime
            = filled.startTime + reader.integer("durationMinutes", 45, 1, 100000) * 60000;
    // The bounds are the enum's own values, so a number outside them is refused before the cast.
    filled.engineType = rtc::RtcType(
        reader.integer("engineType", rtc::RtcTypeFenz, rtc::RtcTypeFenz, rtc::RtcTypeQv));
    filled.maxStudents = int(reader.integer("maxStudents", 0, 0, 10000));
    filled.maxGoOnCount = int(reader.integer("maxGoOnCount", 6, 0, 10000));
    filled.shapeIdBlockSize = int(reader.integer("shapeIdBlockSize", 100000, 1));
    filled.previewChannel = reader.text("previewChannel");
    // The flags fall back to the model's present value, so leaving one out keeps the setting,
    // whereas a missing title, for example, becomes empty.
    filled.cloudDiskEnabled = reader.flag("cloudDiskEnabled", filled.cloudDiskEnabled);
    filled.seatsBesideBoard = reader.flag("seatsBesideBoard", filled.seatsBesideBoard);
    filled.syncAddress = reader.text("sync").trimmed();
    // One check covers every root field read so far; the comparisons below rely on clean values.
    if (!reader.ok())
        return fail(reader.error());
    QString syncError;
    // The address was trimmed, so a blank one counts as none. The null output means that the
    // address is only checked here; the model keeps the text.
    if (!filled.syncAddress.isEmpty()
        && !SyncAddress::parse(filled.syncAddress, nullptr, &syncError))
        return fail(syncError);
    // This can fail only with an explicit endTime, since a duration is at least one minute. Equal
    // times pass.
    if (filled.endTime < filled.startTime)
        return fail(QStringLiteral("the class ends before it starts"));

    QString memberError;
    // The teacher is required: a missing value is not an object, and readUser() refuses it.
    // Students may be left out.
    if (!readUser(root.value(QStringLiteral("teacher")), 1, &parsed.teacher, &memberError))
        return fail(QStringLiteral("teacher: ") + memberError);
    const QJsonValue students = root.value(QStringLiteral("students"));
    if (!students.isUndefined() && !students.isArray())
        return fail(QStringLiteral("\"students\" is not an array"));
    for (const QJsonValue &value : students.toArray()) {
        User student;
        if (!readUser(value, 0, &student, &memberError))
            return fail(QStringLiteral("students: ") + memberError);
        parsed.students.append(student);
    }

    const QJsonValue playback = root.value(QStringLiteral("playback"));
    // Without this key the replay fields copied from the caller's model stay as they are.
    if (!playback.isUndefined()) {
        if (!playback.isObject())
            return fail(QStringLiteral("\"playback\" is not an object"));
        Reader replay(playback.toObject());
        filled.interactiveReplay = replay.flag("interactive", false);
        filled.replayVideoUrl = replay.text("videoUrl");
        if (!replay.ok())
            return fail(QStringLiteral("playback: ") + replay.error());
        const QJsonObject parts = playback.toObject().value(QStringLiteral("parts")).toObject();
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            bool numeric = false;
            const int part = it.key().toInt(&numeric);
            // Keys are part numbers written as text. The upper bound keeps the cast to short
            // exact: "32767" is accepted and "32768" refused, where the cast alone would give
            // -32768.
            if (!numeric || part < 0 || part > std::numeric_limits<short>::max()
                || !it.value().isString())
                return fail(QStringLiteral("playback: bad part \"%1\"").arg(it.key()));
            parsed.playbackVideos.insert(short(part), it.value().toString());
        }
        QString segmentError;
        if (!readReplaySegments(playback.toObject(), &filled, &segmentError))
            return fail(QStringLiteral("playback: ") + segmentError);
        parsed.playback = true;
    }

    const QJsonValue slides = root.value(QStringLiteral("slides"));
    if (!slides.isUndefined()) {
        if (!slides.isObject())
            return fail(QStringLiteral("\"slides\" is not an object"));
        Reader deck(slides.toObject());
        // A fresh PPTInfo replaces the whole old one, so fields missing from "slides" do not keep
        // values of an earlier deck. Without "slides" the old deck stays.
        PPTInfo info;
        info.resourceId = int(deck.integer("resourceId", 0, 0));
        info.name = deck.text("name");
        info.playerUrl = deck.text("playerUrl");
        info.localFolder = deck.text("localFolder");
        info.imageUrl = deck.text("imageUrl");
        if (!deck.ok())
            return fail(QStringLiteral("slides: ") + deck.error());
        filled.pptInfo = info;
    }

    QString listError;
    if (!readQuizzes(root.value(QStringLiteral("quizzes")), &filled.quizList, &listError))
        return fail(QStringLiteral("quizzes: ") + listError);
    if (!readPushPages(root.value(QStringLiteral("pushPages")), &filled.pushPages, &listError))
        return fail(QStringLiteral("pushPages: ") + listError);
    // The first reader was already checked, so these late root fields need a reader and a check of
    // their own.
    Reader pages(root);
    filled.chessUrl = pages.text("chessUrl");
    filled.secondChessUrl = pages.text("secondChessUrl");
    if (!pages.ok())
        return fail(pages.error());

    // The roster is rebuilt with the teacher first, then the students in JSON order. Nothing below
    // can fail, so the model and the result are replaced together.
    filled.roster.clear();
    filled.roster.append(parsed.teacher);
    filled.roster += parsed.students;
    *model = filled;
    *result = parsed;
    return true;
}
