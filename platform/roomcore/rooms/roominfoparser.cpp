#include "roominfoparser.h"

#include "roomjsonreader.h"
#include "roommaterialreader.h"
#include "roomcore/rtciceaddressrule.h"
#include "syncaddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUrl>

#include <limits>

namespace {

constexpr qint64 kMaxMs = qint64(1) << 50; // far beyond any date we meet

// The replay's interactive pages ("interactiveSegments": [{"url", "beginMs", "endMs",
// "narrow"}]) and screen-share stretches ("screenShareSegments": [{"beginMs", "endMs"}]),
// positions in milliseconds of the replay video.
bool readReplaySegments(const QJsonObject &playback, const QString &serverBase,
                        ClassroomModel *model, QString *error)
{
    model->replayInteractiveSegments.clear();
    model->replayScreenShareSegments.clear();
    const QJsonValue pages = playback.value(QStringLiteral("interactiveSegments"));
    const QJsonValue shares = playback.value(QStringLiteral("screenShareSegments"));
    if ((!pages.isUndefined() && !pages.isArray())
        || (!shares.isUndefined() && !shares.isArray())) {
        *error = QStringLiteral("segments are not an array");
        return false;
    }
    const auto readSpan = [error](RoomJsonReader &reader, int *beginMs, int *endMs) {
        *beginMs = int(reader.integer("beginMs", 0));
        *endMs = int(reader.integer("endMs", 0));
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
        RoomJsonReader reader(value.toObject(), serverBase);
        ClassroomModel::ReplayInteractiveSegment segment;
        segment.url = reader.address("url");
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
        RoomJsonReader reader(value.toObject());
        ClassroomModel::ReplayScreenShareSegment segment;
        if (!readSpan(reader, &segment.beginMs, &segment.endMs))
            return false;
        model->replayScreenShareSegments.append(segment);
    }
    return true;
}

bool readUser(const QJsonValue &value, int role, User *user, QString *error)
{
    if (!value.isObject()) {
        *error = QStringLiteral("a member is not an object");
        return false;
    }
    RoomJsonReader reader(value.toObject());
    user->userId = reader.text("userId");
    user->nickname = reader.text("nickname");
    user->online = reader.flag("online", true);
    user->platform = reader.text("platform");
    user->version = reader.text("version");
    user->supportPen = reader.flag("supportPen", false);
    user->role = role;
    user->state = user->online ? 1 : 0;
    if (!reader.ok()) {
        *error = reader.error();
        return false;
    }
    if (user->userId.isEmpty()) {
        *error = QStringLiteral("a member has no user id");
        return false;
    }
    return true;
}

// The class's quizzes: [{"title":"...","quizId":7}, ...]; absent: none.
bool readQuizzes(const QJsonValue &value, QVector<ClassroomModel::QuizItem> *out, QString *error)
{
    return RoomJsonReader::readList(value, QString(), out, error,
                                    [](RoomJsonReader &reader, ClassroomModel::QuizItem *quiz) {
                                        quiz->title = reader.text("title");
                                        quiz->quizId = int(reader.integer("quizId", -1));
                                        if (reader.ok() && quiz->quizId < 0)
                                            reader.fail(QStringLiteral("a quiz has no id"));
                                    });
}

// The lesson's preset web pages: [{"url":"...","title":"..."}, ...]; absent: none.
bool readPushPages(const QJsonValue &value, const QString &serverBase,
                   QVector<ClassroomModel::PushPage> *out, QString *error)
{
    return RoomJsonReader::readList(value, serverBase, out, error,
                                    [](RoomJsonReader &reader, ClassroomModel::PushPage *page) {
                                        page->url = reader.address("url");
                                        page->title = reader.text("title");
                                    });
}

// The interactive courseware's question pages, in the order the teacher steps through them:
// [{"url":"...","number":1,"placeholder":"...","thumbnailUrl":"...","title":"..."}, ...];
// absent: none.
bool readQuestions(const QJsonValue &value, const QString &serverBase,
                   QVector<ClassroomModel::QuestionItem> *out, QString *error)
{
    return RoomJsonReader::readList(
        value, serverBase, out, error,
        [](RoomJsonReader &reader, ClassroomModel::QuestionItem *question) {
            question->pageUrl = reader.address("url");
            question->number = int(reader.integer("number", 0));
            question->placeholder = reader.text("placeholder");
            question->thumbnailUrl = reader.address("thumbnailUrl");
            question->title = reader.text("title");
            if (reader.ok() && question->pageUrl.isEmpty())
                reader.fail(QStringLiteral("a question has no page"));
        });
}

// The class's video clips: [{"title":"...","url":"...","durationSec":4}, ...]; absent:
// none.  The player learns a clip's length itself: "durationSec" is not kept.
bool readVideos(const QJsonValue &value, const QString &serverBase, QVector<VideoInfo> *out,
                QString *error)
{
    return RoomJsonReader::readList(value, serverBase, out, error,
                                    [](RoomJsonReader &reader, VideoInfo *video) {
                                        video->name = reader.text("title");
                                        video->remoteUrl = reader.address("url");
                                        if (reader.ok() && video->remoteUrl.isEmpty())
                                            reader.fail(QStringLiteral("a video has no url"));
                                    });
}

// The class's PDF documents: [{"title":"...","url":"...","pages":2}, ...]; absent: none.
bool readDocuments(const QJsonValue &value, const QString &serverBase,
                   QVector<ClassroomModel::DocumentItem> *out, QString *error)
{
    return RoomJsonReader::readList(
        value, serverBase, out, error,
        [](RoomJsonReader &reader, ClassroomModel::DocumentItem *document) {
            document->title = reader.text("title");
            document->url = reader.address("url");
            document->pages = int(reader.integer("pages", 0, 0, 10000));
            if (reader.ok() && document->url.isEmpty())
                reader.fail(QStringLiteral("a document has no \"url\""));
        });
}

// The members' media: {"mode": "webrtc" | "synthetic", "stun": "stun://host:port",
// "turn": "turn://user:password@host:port", "networks": ["10.1.0.0/16", ...]}; absent:
// unsaid, no servers, no networks.
bool readMedia(const QJsonValue &value, ClassroomModel *model, QString *error)
{
    model->media = ClassroomModel::MediaAsked::Unsaid;
    model->spatialAudio = false;
    model->stunServer.clear();
    model->turnServer.clear();
    model->iceNetworks.clear();
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isObject()) {
        *error = QStringLiteral("\"media\" is not an object");
        return false;
    }
    RoomJsonReader reader(value.toObject());
    const QString mode = reader.text("mode").trimmed();
    const QString stun = reader.text("stun").trimmed();
    const QString turn = reader.text("turn").trimmed();
    const bool spatial = reader.flag("spatialAudio", false);
    if (!reader.ok()) {
        *error = QStringLiteral("media: ") + reader.error();
        return false;
    }
    if (mode == QLatin1String("webrtc")) {
        model->media = ClassroomModel::MediaAsked::WebRtc;
    } else if (mode == QLatin1String("synthetic")) {
        model->media = ClassroomModel::MediaAsked::Synthetic;
    } else if (!mode.isEmpty()) {
        *error = QStringLiteral("media: \"mode\" is neither \"webrtc\" nor \"synthetic\": ") + mode;
        return false;
    }
    // A server is a host (and port) behind the scheme; TURN also needs who signs in.
    const auto server = [error](const QString &text, const char *key, const QStringList &schemes,
                                bool needsUser) {
        if (text.isEmpty())
            return true;
        const QUrl url(text, QUrl::StrictMode);
        const bool good = url.isValid() && schemes.contains(url.scheme()) && !url.host().isEmpty()
            && url.path().isEmpty() && !url.hasQuery() && !url.hasFragment()
            && (!needsUser || (!url.userName().isEmpty() && !url.password().isEmpty()))
            && (needsUser || url.userInfo().isEmpty());
        if (!good)
            *error = QStringLiteral("media: \"%1\" is not a %2 server: %3")
                         .arg(QLatin1String(key), schemes.first().toUpper(),
                              url.toDisplayString(QUrl::RemovePassword));
        return good;
    };
    if (!server(stun, "stun", { QStringLiteral("stun") }, false)
        || !server(turn, "turn", { QStringLiteral("turn"), QStringLiteral("turns") }, true))
        return false;
    // Where the other members' candidates may lead: networks, each an address with or
    // without its prefix length.
    QStringList networks;
    const QJsonValue networkList = value.toObject().value(QLatin1String("networks"));
    if (!networkList.isUndefined() && !networkList.isNull()) {
        if (!networkList.isArray()) {
            *error = QStringLiteral("media: \"networks\" is not a list");
            return false;
        }
        for (const QJsonValue &entry : networkList.toArray()) {
            if (!entry.isString() || !RtcIceAddressRule::parseNetwork(entry.toString())) {
                *error = QStringLiteral("media: \"networks\" has what is not a network: %1")
                             .arg(entry.isString() ? entry.toString().left(64)
                                                   : QStringLiteral("(not text)"));
                return false;
            }
            networks.append(entry.toString().trimmed());
        }
    }
    model->stunServer = stun;
    model->turnServer = turn;
    model->spatialAudio = spatial;
    model->iceNetworks = networks;
    return true;
}

} // namespace

bool RoomInfoParser::parse(const QByteArray &json, qint64 nowMs, ClassroomModel *model,
                           Result *result, QString *error, const QString &serverBase)
{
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
    RoomJsonReader reader(root);

    ClassroomModel filled = *model;
    Result parsed;
    const qint64 liveId = reader.integer("liveId", 0, 0, kMaxMs);
    if (filled.liveId == 0)
        filled.liveId = liveId;
    filled.courseId = int(reader.integer("courseId", 0));
    filled.lessonId = int(reader.integer("lessonId", 0));
    filled.classId = int(reader.integer("classId", 0));
    filled.classTitle = reader.text("title");
    filled.startFromOpening = !reader.has("startTime");
    filled.startOffsetMs = 0;
    if (filled.startFromOpening) {
        // Relative to the class's opening: the class's start once the room has told it.
        const qint64 openedMs = filled.classStartTime > 0 ? filled.classStartTime : nowMs;
        filled.startOffsetMs = reader.integer("startOffsetMinutes", 0, -100000, 100000) * 60000;
        filled.startTime = openedMs + filled.startOffsetMs;
    } else {
        filled.startTime = reader.integer("startTime", 0, 0, kMaxMs);
    }
    filled.endFromStart = !reader.has("endTime");
    if (filled.endFromStart)
        filled.endTime
            = filled.startTime + reader.integer("durationMinutes", 45, 1, 100000) * 60000;
    else
        filled.endTime = reader.integer("endTime", 0, 0, kMaxMs);
    filled.engineType = rtc::RtcType(
        reader.integer("engineType", rtc::RtcTypeFenz, rtc::RtcTypeFenz, rtc::RtcTypeQv));
    filled.maxStudents = int(reader.integer("maxStudents", 0, 0, 10000));
    filled.maxGoOnCount = int(reader.integer("maxGoOnCount", 6, 0, 10000));
    filled.shapeIdBlockSize = int(reader.integer("shapeIdBlockSize", 100000, 1));
    filled.previewChannel = reader.text("previewChannel");
    filled.cloudDiskEnabled = reader.flag("cloudDiskEnabled", filled.cloudDiskEnabled);
    filled.seatsBesideBoard = reader.flag("seatsBesideBoard", filled.seatsBesideBoard);
    filled.syncAddress = reader.text("sync").trimmed();
    filled.boardAspectWidth = int(reader.integer("boardAspectWidth", 16, 1, 1000));
    filled.boardAspectHeight = int(reader.integer("boardAspectHeight", 9, 1, 1000));
    if (!reader.ok())
        return fail(reader.error());
    QString syncError;
    if (!filled.syncAddress.isEmpty()
        && !SyncAddress::parse(filled.syncAddress, nullptr, &syncError))
        return fail(syncError);
    if (filled.endTime < filled.startTime)
        return fail(QStringLiteral("the class ends before it starts"));

    QString memberError;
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
    const QJsonValue staff = root.value(QStringLiteral("staff"));
    if (!staff.isUndefined() && !staff.isArray())
        return fail(QStringLiteral("\"staff\" is not an array"));
    filled.staff.clear();
    for (const QJsonValue &value : staff.toArray()) {
        User member;
        if (!readUser(value, -1, &member, &memberError))
            return fail(QStringLiteral("staff: ") + memberError);
        filled.staff.append(member);
    }

    const QJsonValue playback = root.value(QStringLiteral("playback"));
    if (!playback.isUndefined()) {
        if (!playback.isObject())
            return fail(QStringLiteral("\"playback\" is not an object"));
        RoomJsonReader replay(playback.toObject(), serverBase);
        filled.interactiveReplay = replay.flag("interactive", false);
        filled.replayVideoUrl = replay.address("videoUrl");
        if (!replay.ok())
            return fail(QStringLiteral("playback: ") + replay.error());
        const QJsonObject parts = playback.toObject().value(QStringLiteral("parts")).toObject();
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            bool numeric = false;
            const int part = it.key().toInt(&numeric);
            QString video;
            QString reason;
            if (!numeric || part < 0 || part > std::numeric_limits<short>::max()
                || !it.value().isString()
                || !RoomJsonReader::resolve(it.value().toString(), serverBase, &video, &reason))
                return fail(QStringLiteral("playback: bad part \"%1\"").arg(it.key()));
            parsed.playbackVideos.insert(short(part), video);
        }
        QString segmentError;
        if (!readReplaySegments(playback.toObject(), serverBase, &filled, &segmentError))
            return fail(QStringLiteral("playback: ") + segmentError);
        parsed.playback = true;
    }

    QString materialError;
    if (!RoomMaterialReader::readSlides(root.value(QStringLiteral("slides")), serverBase, &filled,
                                        &materialError)
        || !RoomMaterialReader::readMusic(root.value(QStringLiteral("music")), serverBase,
                                          &filled.musicList, &materialError)
        || !RoomMaterialReader::readWebPackages(root.value(QStringLiteral("webPackages")),
                                                serverBase, &filled, &materialError)
        || !RoomMaterialReader::readEffects(root.value(QStringLiteral("effects")), serverBase,
                                            &filled, &materialError))
        return fail(materialError);

    QString mediaError;
    if (!readMedia(root.value(QStringLiteral("media")), &filled, &mediaError))
        return fail(mediaError);

    QString listError;
    if (!readQuizzes(root.value(QStringLiteral("quizzes")), &filled.quizList, &listError))
        return fail(QStringLiteral("quizzes: ") + listError);
    if (!readPushPages(root.value(QStringLiteral("pushPages")), serverBase, &filled.pushPages,
                       &listError))
        return fail(QStringLiteral("pushPages: ") + listError);
    if (!readQuestions(root.value(QStringLiteral("questions")), serverBase, &filled.questionList,
                       &listError))
        return fail(QStringLiteral("questions: ") + listError);
    if (!readVideos(root.value(QStringLiteral("videos")), serverBase, &filled.videoList,
                    &listError))
        return fail(QStringLiteral("videos: ") + listError);
    if (!readDocuments(root.value(QStringLiteral("documents")), serverBase, &filled.documents,
                       &listError))
        return fail(QStringLiteral("documents: ") + listError);
    RoomJsonReader pages(root, serverBase);
    filled.chessUrl = pages.address("chessUrl");
    filled.secondChessUrl = pages.address("secondChessUrl");
    filled.weiqiUrl = pages.address("weiqiUrl");
    filled.cloudDiskUrl = pages.address("cloudDiskUrl");
    if (!pages.ok())
        return fail(pages.error());
    // The cloud disk is its page: the files picked there open as the cloud's slides.
    if (filled.cloudDiskEnabled && filled.cloudDiskUrl.isEmpty())
        return fail(QStringLiteral("cloudDiskEnabled: the class has no \"cloudDiskUrl\""));
    filled.cloudPPT = filled.cloudDiskEnabled;

    filled.roster.clear();
    filled.roster.append(parsed.teacher);
    filled.roster += parsed.students;
    *model = filled;
    *result = parsed;
    return true;
}
