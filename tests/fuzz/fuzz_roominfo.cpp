// The room description (RoomInfoParser): the embedded room's file or a class server's
// answer.  A refusal says why and leaves the model as it was; what is read keeps the
// description's own rules (the class ends after it starts, the board's aspect is a
// reasonable one, the roster is the teacher and the students, "/" addresses are joined to
// the class server) and reads the same a second time.
#include "fuzzquiet.h"

#include "roomcore/classroommodel.h"
#include "roomcore/roominfoparser.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr qint64 kNowMs = 1700000000000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quietQtMessages();
    const QByteArray json(reinterpret_cast<const char *>(data), int(size));
    // With a class server's base ("/" addresses joined to it) and without one.
    for (const QString &base : { QStringLiteral("http://127.0.0.1:4242"), QString() }) {
        ClassroomModel model;
        model.courseId = -7;
        model.chessUrl = QStringLiteral("before");
        RoomInfoParser::Result result;
        QString error;
        const bool read = RoomInfoParser::parse(json, kNowMs, &model, &result, &error, base);
        if (!read) {
            FUZZ_CHECK(!error.isEmpty());
            FUZZ_CHECK(model.courseId == -7 && model.chessUrl == QLatin1String("before"));
            continue;
        }
        FUZZ_CHECK(!result.teacher.userId.isEmpty());
        for (const User &student : qAsConst(result.students))
            FUZZ_CHECK(!student.userId.isEmpty());
        FUZZ_CHECK(model.endTime >= model.startTime);
        FUZZ_CHECK(model.boardAspectWidth >= 1 && model.boardAspectWidth <= 1000);
        FUZZ_CHECK(model.boardAspectHeight >= 1 && model.boardAspectHeight <= 1000);
        FUZZ_CHECK(model.roster.size() == 1 + result.students.size());
        FUZZ_CHECK(model.roster.first().userId == result.teacher.userId);
        if (!base.isEmpty()) {
            for (const QString &address : { model.chessUrl, model.secondChessUrl, model.weiqiUrl })
                FUZZ_CHECK(!address.startsWith(QLatin1Char('/')));
        }
        ClassroomModel again;
        RoomInfoParser::Result againResult;
        QString againError;
        FUZZ_CHECK(RoomInfoParser::parse(json, kNowMs, &again, &againResult, &againError, base));
        FUZZ_CHECK(againResult.students.size() == result.students.size());
        FUZZ_CHECK(againResult.playbackVideos == result.playbackVideos);
    }
    return 0;
}
