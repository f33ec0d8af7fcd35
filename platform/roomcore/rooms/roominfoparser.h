#pragma once

#include "roomcore/classroommodel.h"
#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// Reads a room description (the embedded local room's file, or a class server's answer
// in the same format) into the class model.  The one place that accepts this input:
// anything malformed is refused with a reason that names the key at fault, and the model
// is left untouched.  Every key is listed in platform/roomcore/README.md ("The room
// description").
//
//   {"liveId":10001,"courseId":301,"lessonId":4001,"classId":52,"title":"...",
//    "startTime":ms | "startOffsetMinutes":0, "endTime":ms | "durationMinutes":45,
//    "engineType":0,"maxStudents":6,"maxGoOnCount":6,"shapeIdBlockSize":100000,
//    "previewChannel":"...","cloudDiskEnabled":false,"seatsBesideBoard":true,
//    "boardAspectWidth":16,"boardAspectHeight":9,
//    "sync":"mqtt://host:1883" (the class's broker, see SyncAddress; absent: none),
//    "media":{"mode":"webrtc"|"synthetic","stun":"stun://host:port",
//             "turn":"turn://user:password@host:port"} (the members' media; absent:
//             synthetic),
//    "teacher":{"userId":"t1","nickname":"..."},
//    "students":[{"userId":"s1","nickname":"...","online":true}, ...],
//    "staff":[{"userId":"a1","nickname":"..."}, ...] (who may send the teacher notices;
//    absent: none),
//    "playback":{"interactive":false,"videoUrl":"...","parts":{"0":"url",...}},
//    "slides":{"resourceId":9001,"name":"...","playerUrl":"...","packageUrl":"...",
//              "deckFolder":"...","imageUrl":"...", ...} (the class's deck; absent: none),
//    "music":[{"name":"...","url":"...", ...}],
//    "webPackages":{"quiz":{"url":"...","name":"..."}, "chess", "code", "extra", "contest"},
//    "quizzes":[{"title":"...","quizId":7}, ...], "pushPages":[{"url":"...","title":"..."}],
//    "questions":[{"url":"...","number":1,"placeholder":"...","thumbnailUrl":"...",
//                  "title":"..."}, ...] (the interactive question pages),
//    "chessUrl":"...","secondChessUrl":"...","weiqiUrl":"..." (lists and addresses;
//    absent: none),
//    "cloudDiskUrl":"..." (the cloud disk's page; needed when "cloudDiskEnabled")}
//
// Addresses that begin with "/" are relative to the class server: they are joined to
// serverBase ("http://127.0.0.1:8080"), and kept as they are when no base is given.
class ROOMCORE_EXPORT RoomInfoParser
{
public:
    struct Result
    {
        User teacher;
        QVector<User> students;
        bool playback = false; // the class is over: replay it
        QMap<short, QString> playbackVideos;
    };

    // nowMs anchors relative times.  The live id of the model is kept when it is set.
    static bool parse(const QByteArray &json, qint64 nowMs, ClassroomModel *model, Result *result,
                      QString *error, const QString &serverBase = QString());
};
