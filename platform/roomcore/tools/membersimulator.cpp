/*
 * Runs one class member from the command line, driving the shared managers with JSON lines and
 * printing what happens as JSON lines. start() fills the shared models from the options, connects
 * the printing handlers and asks to join; onJoined() then starts the managers' syncing and runs
 * the script, followed by lines that standard input delivered early. Each line goes through
 * runLine(), which numbers it, hands it to runCommand() and prints the answer. Calls pass on to
 * runCall() and from there to runClassCall(). Handlers must be connected before the join is
 * requested, and nothing runs after leave().
 */
#include "membersimulator.h"

#include "roomcore/awardmanager.h"
#include "roomcore/boardmanagerbase.h"
#include "roomcore/canvasprotocol.h"
#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/chatmanager.h"
#include "roomcore/classaccessmanager.h"
#include "roomcore/configmodel.h"
#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/datacenter.h"
#include "roomcore/goonmanagerbase.h"
#include "roomcore/handupmanager.h"
#include "roomcore/jsonnumber.h"
#include "roomcore/localclassaccess.h"
#include "roomcore/localvideomanagerbase.h"
#include "roomcore/membermanager.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/memberrole.h"
#include "roomcore/penrecording.h"
#include "roomcore/penreplay.h"
#include "roomcore/pptmanagerbase.h"
#include "roomcore/practicestudentmanager.h"
#include "roomcore/practiceteachermanager.h"
#include "roomcore/ppttiku.h"
#include "roomcore/pushanswersheetmanager.h"
#include "roomcore/pushwebmanagerbase.h"
#include "roomcore/roominfoparser.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/servertime.h"
#include "roomcore/stagemanager.h"
#include "roomcore/studentcloudpptmanager.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/syncaddress.h"
#include "roomcore/syncchannel.h"
#include "roomcore/syncmanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/teachernotifymanager.h"
#include "roomcore/uploadlogmanager.h"
#include "roomcore/usermanager.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRect>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <cstdio>

#include <unistd.h>

namespace {

// The managers of the member's role that hear the class, as the client has them: each
// marks the kinds that only the teacher may send, so the member refuses what the
// client refuses.
void hearTheClassAsTheClient(bool teacher)
{
    // The returned objects are dropped on purpose: asking for each manager is the whole point, so
    // a line that looks idle here must not be removed.
    AwardManager::instance();
    BoardManagerBase::current();
    ChatManager::instance();
    CoursewareManagerBase::current();
    GoOnManagerBase::current();
    HandupManager::instance();
    LocalVideoManagerBase::current();
    PPTManagerBase::current();
    PPTTiku::instance();
    PracticeStudentManager::instance();
    PracticeTeacherManager::instance();
    PushAnswerSheetManager::instance();
    PushWebManagerBase::current();
    // Only the cloud deck manager of the member's own role is asked for; stateDump() chooses
    // between the two with the same role test, so the two places must change together.
    if (teacher) {
        TeacherCloudPPTManager::instance();
        TeacherNotifyManager::instance();
    } else {
        StudentCloudPPTManager::instance();
    }
}

// Serves both decks of a dump, so the class deck and the cloud deck print with the same four keys.
QJsonObject deckState(const PPTManagerBase *deck)
{
    return { { QStringLiteral("url"), deck->deckUrl() },
             { QStringLiteral("resourceId"), deck->deckResourceId() },
             { QStringLiteral("page"), deck->deckPageIndex() },
             { QStringLiteral("step"), deck->deckAnimationIndex() } };
}

} // namespace

// Only stores the options. The shared managers are first touched in start(), so building a
// simulator has no effect on the class.
MemberSimulator::MemberSimulator(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{ }

// The compact form holds no line breaks, since a newline inside a string is written as an escape,
// so one object is exactly one line for the reader.
void MemberSimulator::print(const QJsonObject &line)
{
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    // Standard output to a pipe or file is buffered in blocks; without the flush a program waiting
    // for an answer would not see it until the block filled.
    std::fflush(stdout);
}

// Works on a copy of the fields and inserts the name last, so a field that is itself called
// "event" would be replaced. For example, "offline" with a userId of s-2001 prints
// {"event":"offline","userId":"s-2001"}.
void MemberSimulator::printEvent(const QString &event, const QJsonObject &fields)
{
    QJsonObject line = fields;
    line.insert(QStringLiteral("event"), event);
    print(line);
}

// True means that the join was requested, not that it succeeded: success arrives later in
// onJoined(), failure through the error handlers below. The checks that can fail come first, so a
// false return leaves no handler connected and no input being read.
bool MemberSimulator::start()
{
    QString error;
    // Only the verdict and the reason matter here, so no place for the parsed parts is given; the
    // address is stored as text further down.
    if (!SyncAddress::parse(m_options.address, nullptr, &error)) {
        printEvent(QStringLiteral("error"), { { QStringLiteral("reason"), error } });
        return false;
    }
    // Must run before the assignments below, because it works on the same classroom model and sets
    // the teacher's id. In this order the values given as options win.
    if (!m_options.roomFile.isEmpty() && !readRoom(&error)) {
        printEvent(QStringLiteral("error"), { { QStringLiteral("reason"), error } });
        return false;
    }
    auto room = DataCenter::instance()->getClassroomModel();
    // Text that is not a number becomes 0 in the model, while joinChannel() at the end receives
    // the option's text unchanged.
    room->liveId = m_options.liveId.toLongLong();
    room->syncAddress = m_options.address;
    DataCenter::instance()->getConfigModel()->cookies = m_options.cookies;
    UserManager *users = UserManager::instance();
    users->setRole(m_options.role);
    users->setUserId(m_options.userId);
    // An empty option must not overwrite the teacher that readRoom() took from the room
    // description.
    if (!m_options.teacherId.isEmpty())
        users->setTeacherId(m_options.teacherId);
    users->setNickName(m_options.nickname.isEmpty() ? m_options.userId : m_options.nickname);

    SyncChannel *channel = SyncChannel::instance();
    // These lines carry no "event" key at the top level, which is how a reader tells a message of
    // the class from something that happened to the member.
    channel->subscribe(QString(), this, [this](const SyncMessage &message) {
        print({ { QStringLiteral("topic"), message.topic },
                { QStringLiteral("type"), message.type },
                { QStringLiteral("sender"), message.senderId },
                { QStringLiteral("body"), message.body } });
    });
    connect(channel, &SyncChannel::sigBadFrame, this, [this](const QString &reason) {
        printEvent(QStringLiteral("dropped"), { { QStringLiteral("reason"), reason } });
    });
    SyncManager *sync = SyncManager::instance();
    connect(sync, &SyncManager::joinedFenzChannel, this, &MemberSimulator::onJoined);
    // Losing the channel is only reported: the program keeps running, and "joined again" follows
    // when the channel is active once more.
    connect(sync, &SyncManager::fenzChannelInactive, this, [this](int code) {
        printEvent(QStringLiteral("reconnecting"), { { QStringLiteral("code"), code } });
    });
    connect(sync, &SyncManager::fenzChannelActive, this,
            [this]() { printEvent(QStringLiteral("joined again")); });
    // A refusal by the server and a channel error both end the event loop with code 3; the line
    // printed just before tells the two apart.
    connect(sync, &SyncManager::fenzServerError, this, [this](int code) {
        printEvent(QStringLiteral("refused"), { { QStringLiteral("code"), code } });
        QCoreApplication::exit(3);
    });
    connect(sync, &SyncManager::fenzChannelError, this, [this](int code) {
        printEvent(QStringLiteral("channel error"), { { QStringLiteral("code"), code } });
        QCoreApplication::exit(3);
    });
    MemberManagerBase *members = MemberManagerBase::current();
    connect(members, &MemberManagerBase::memberAdd, this, [this](const User &user) {
        printEvent(QStringLiteral("online"), { { QStringLiteral("userId"), user.userId } });
    });
    connect(members, &MemberManagerBase::memberRemove, this, [this](const QString &userId) {
        printEvent(QStringLiteral("offline"), { { QStringLiteral("userId"), userId } });
    });
    connect(UploadLogManager::instance(), &UploadLogManager::onNotifyUploadLog, this,
            [this]() { printEvent(QStringLiteral("log request")); });
    // The time is passed as a double, which holds whole numbers exactly up to 2^53, about 9.0e15,
    // so a millisecond time such as 1700000000000 keeps all its digits.
    connect(TeacherNotifyManager::instance(), &TeacherNotifyManager::notifyRestored, this,
            [this](const QString &msgId, qint64 timeMs, const QString &text) {
                printEvent(QStringLiteral("notice"),
                           { { QStringLiteral("msgId"), msgId },
                             { QStringLiteral("time"), double(timeMs) },
                             { QStringLiteral("text"), text } });
            });

    // The class's chat as a chat page shows it: the sender's name and role as the room
    // knows them.
    connect(ChatManager::instance(), &ChatManager::messagesReceived, this,
            [this](const QVector<ZRChatMsg> &messages) {
                for (const ZRChatMsg &message : messages) {
                    printEvent(QStringLiteral("chat"),
                               { { QStringLiteral("userId"), message.userId },
                                 { QStringLiteral("nickName"), message.nickName },
                                 { QStringLiteral("role"), message.role },
                                 { QStringLiteral("content"), message.content } });
                }
            });
    // Shapes drawn during the class and shapes found on joining arrive by separate signals but
    // share one printer; the flag becomes the "restored" field.
    BoardManagerBase *board = BoardManagerBase::current();
    connect(board, &ICanvasManager::onAddShapeData, this,
            [this](const StringMap &records) { printShapes(records, false); });
    connect(board, &ICanvasManager::onRestoreCanvasData, this,
            [this](const StringMap &records) { printShapes(records, true); });

    // The managers whose state the member prints hear the class from the start.
    StageManager::instance();
    RoomStatusManager::instance();
    hearTheClassAsTheClient(MemberRole::isTeacher(m_options.role));

    // Input is watched before the join is complete, so commands may be piped in at once; onStdin()
    // holds them back until m_joined is set.
    m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_stdin, &QSocketNotifier::activated, this, &MemberSimulator::onStdin);

    // Comes last so that the handlers and managers above are in place before the channel can
    // report or deliver anything.
    sync->joinChannel(m_options.liveId);
    return true;
}

// Gives the parser the shared classroom model to work on, together with the server's present time,
// and leaves the reason in error when the file cannot be opened or parsed.
bool MemberSimulator::readRoom(QString *error)
{
    QFile file(m_options.roomFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("room description cannot be read: ") + file.errorString();
        return false;
    }
    RoomInfoParser::Result room;
    QString parseError;
    if (!RoomInfoParser::parse(file.readAll(), ServerTime::instance()->getNowTime(),
                               DataCenter::instance()->getClassroomModel().get(), &room,
                               &parseError)) {
        *error = QStringLiteral("room description refused: ") + parseError;
        return false;
    }
    // This is the fallback teacher: start() sets the id again afterwards when the options name
    // one.
    UserManager::instance()->setTeacherId(room.teacher.userId);
    return true;
}

// The managers start syncing before any command runs. The script then runs in full before the
// lines that were waiting from standard input, so command numbers follow that order and not the
// order of arrival.
void MemberSimulator::onJoined()
{
    // From here on onStdin() runs its lines directly and no longer adds them to m_waiting.
    m_joined = true;
    // What the client starts once the channel is joined.
    MemberManagerBase::current()->syncMembers();
    StageManager::instance()->syncInfo();
    RoomStatusManager::instance()->syncStatus();
    UploadLogManager::instance()->syncInfo();
    BoardManagerBase::current()->syncBoard();
    if (MemberRole::isTeacher(m_options.role))
        TeacherNotifyManager::instance()->syncInfo();
    // Printed before the first command is run, so the answers to commands always follow the
    // "joined" line.
    printEvent(QStringLiteral("joined"), { { QStringLiteral("userId"), m_options.userId } });

    // A script that cannot be read is reported without a command number and does not end the
    // member; the waiting lines below still run.
    if (!m_options.scriptFile.isEmpty()) {
        QFile script(m_options.scriptFile);
        if (!script.open(QIODevice::ReadOnly)) {
            printEvent(QStringLiteral("error"),
                       { { QStringLiteral("reason"),
                           QStringLiteral("script cannot be read: ") + script.errorString() } });
        } else {
            // A file ending in a newline yields one empty last piece: "a\nb\n" splits into "a",
            // "b" and "". runLine() skips the blank piece without counting it.
            for (const QByteArray &line : script.readAll().split('\n'))
                runLine(line);
        }
    }
    // The lines are taken out of the member before they run, so the list is already empty while
    // their commands execute.
    const QList<QByteArray> waiting = m_waiting;
    m_waiting.clear();
    for (const QByteArray &line : waiting)
        runLine(line);
}

// Reads one block for each activation and keeps the unfinished rest in m_stdinBuffer. A command
// may therefore arrive in pieces or several in one block; it counts as complete only when its
// newline has come.
void MemberSimulator::onStdin()
{
    char buffer[4096];
    // The descriptor is read directly because the notifier watches the descriptor: bytes held in a
    // C library buffer would raise no further activation.
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Zero means the end of input and a negative value a failure. An ended input keeps reporting
    // itself as readable, so with the notifier left on this slot would be called again and again.
    if (got <= 0) {
        // Nothing more will come; the member stays in the class until it is ended.
        m_stdin->setEnabled(false);
        return;
    }
    m_stdinBuffer.append(buffer, int(got));
    int end = 0;
    // With "A\nB\nC" in the buffer the loop takes out A and then B, and leaves C for the next
    // read. Removing end + 1 bytes drops the newline along with the line.
    while ((end = m_stdinBuffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_stdinBuffer.left(end);
        m_stdinBuffer.remove(0, end + 1);
        if (m_joined)
            runLine(line);
        else
            m_waiting.append(line);
    }
}

// Blank lines, and lines that come after leaving, get neither a number nor an answer. For example,
// a dump, a blank line, a broken line and a stroke are answered with n 1, 2 and 3.
void MemberSimulator::runLine(const QByteArray &line)
{
    if (line.trimmed().isEmpty() || m_left)
        return;
    // The number is taken before parsing, so a malformed line uses one up too. The count runs on
    // across the script and standard input.
    const int number = ++m_commandCount;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    QString error;
    // Covers text that is not JSON, for which the parser returns an empty document, as well as
    // valid JSON of another shape, such as [1,2].
    if (!document.isObject())
        error = QStringLiteral("a command is one JSON object a line");
    else
        runCommand(document.object(), &error);
    // The error text decides the answer, not the result of runCommand(). A command that fails must
    // therefore fill in a reason, or it would be answered with "done".
    if (!error.isEmpty()) {
        printEvent(QStringLiteral("error"),
                   { { QStringLiteral("n"), number }, { QStringLiteral("reason"), error } });
        return;
    }
    // Follows whatever the command printed while it ran: a dump gives its "state" line first and
    // then this one.
    printEvent(QStringLiteral("done"), { { QStringLiteral("n"), number } });
}

// The keys are tried in order and the first match wins, so an object with both "send" and "quit"
// only sends. The last three need a real true: {"dump":false} and {"dump":1} are both unknown
// commands.
bool MemberSimulator::runCommand(const QJsonObject &command, QString *error)
{
    if (command.contains(QStringLiteral("send"))) {
        // A "send" that is not an object reads as an empty one, so it ends in the topic and type
        // error below.
        const QJsonObject send = command.value(QStringLiteral("send")).toObject();
        const QString topic = send.value(QStringLiteral("topic")).toString();
        const QString type = send.value(QStringLiteral("type")).toString();
        if (topic.isEmpty() || type.isEmpty()) {
            *error = QStringLiteral("send needs a topic and a type");
            return false;
        }
        // A result of 0 means that nothing was sent. A missing body is no error and goes out as an
        // empty object.
        if (SyncChannel::instance()->publish(topic, type,
                                             send.value(QStringLiteral("body")).toObject())
            == 0) {
            *error = QStringLiteral("not sent: too long for one message");
            return false;
        }
        return true;
    }
    if (command.contains(QStringLiteral("call")))
        return runCall(command, error);
    if (command.value(QStringLiteral("dump")).toBool()) {
        QJsonObject state = stateDump();
        state.insert(QStringLiteral("event"), QStringLiteral("state"));
        print(state);
        return true;
    }
    if (command.value(QStringLiteral("leave")).toBool()) {
        leave();
        return true;
    }
    if (command.value(QStringLiteral("quit")).toBool()) {
        leave();
        // Quitting waits for the next pass of the event loop, so runLine() can still print "done"
        // for this command.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return true;
    }
    *error = QStringLiteral("unknown command");
    return false;
}

// Arguments that are missing or of the wrong type become empty, false or 0 without complaint:
// {"call":"slide"} goes to page 0. For most calls "done" means only that the manager was called,
// since its outcome is not checked; "stroke" and "pen" report their own errors.
bool MemberSimulator::runCall(const QJsonObject &command, QString *error)
{
    const QString call = command.value(QStringLiteral("call")).toString();
    const QString userId = command.value(QStringLiteral("userId")).toString();
    const bool on = command.value(QStringLiteral("on")).toBool();
    const int state = command.value(QStringLiteral("state")).toInt();
    if (call == QLatin1String("stageUp")) {
        StageManager::instance()->userStageUp(userId,
                                              QRect(command.value(QStringLiteral("x")).toInt(),
                                                    command.value(QStringLiteral("y")).toInt(),
                                                    command.value(QStringLiteral("w")).toInt(),
                                                    command.value(QStringLiteral("h")).toInt()),
                                              command.value(QStringLiteral("quality")).toInt());
    } else if (call == QLatin1String("stageDown")) {
        StageManager::instance()->userStageDown(userId);
    } else if (call == QLatin1String("share")) {
        if (on)
            RoomStatusManager::instance()->setScreenShareMode();
        else
            RoomStatusManager::instance()->stopScreenShareMode();
    } else if (call == QLatin1String("chess")) {
        RoomStatusManager::instance()->setChessMode(on);
    } else if (call == QLatin1String("classStart")) {
        RoomStatusManager::instance()->setClassStart();
    } else if (call == QLatin1String("classOver")) {
        RoomStatusManager::instance()->setClassOver();
    } else if (call == QLatin1String("startTime")) {
        qint64 time = 0; // a time that does not read: none
        JsonNumber::toInt64(command.value(QStringLiteral("time")), 0, JsonNumber::kMaxExact, &time);
        RoomStatusManager::instance()->setStartTime(time);
    } else if (call == QLatin1String("camera") || call == QLatin1String("microphone")) {
        const bool camera = call == QLatin1String("camera");
        // A teacher sets the device of the member named by userId. Otherwise the member can only
        // set its own, and a userId in the command is ignored.
        if (UserManager::isTeacherRole()) {
            if (camera)
                MemberManager::instance()->updateCamera(userId, state);
            else
                MemberManager::instance()->updateMicrophone(userId, state);
        } else if (camera) {
            StudentMemberManager::instance()->updateCamera(state);
        } else {
            StudentMemberManager::instance()->updateMicrophone(state);
        }
    } else if (call == QLatin1String("deck")) {
        PPTManagerBase::current()->setPPTUrl(command.value(QStringLiteral("url")).toString(),
                                             command.value(QStringLiteral("resourceId")).toInt());
    } else if (call == QLatin1String("slide")) {
        PPTManagerBase::current()->setPageIndex(command.value(QStringLiteral("page")).toInt());
    } else if (call == QLatin1String("step")) {
        PPTManagerBase::current()->setAnimationIndex(command.value(QStringLiteral("step")).toInt(),
                                                     true);
    } else if (call == QLatin1String("requestLogs")) {
        UploadLogManager::instance()->requestUploadLog(userId);
    } else if (call == QLatin1String("givePen")) {
        TeacherBoardManager::instance()->setPPTAuthUser(userId, on);
    } else if (call == QLatin1String("stroke")) {
        return drawStroke(command, error);
    } else if (call == QLatin1String("pen")) {
        return writeWithPen(command, error);
    } else if (!runClassCall(call, command)) {
        *error = QStringLiteral("unknown call \"%1\"").arg(call);
        return false;
    }
    return true;
}

// Builds the whole stroke as one record. The points are all checked before the board is touched,
// so a bad point adds nothing.
bool MemberSimulator::drawStroke(const QJsonObject &command, QString *error)
{
    std::vector<PointData> points;
    // One width serves the whole stroke, and it is 4 when the command gives none. The point
    // [10,20] then becomes a PointData of 10, 20 and 4.
    const double width = command.value(QStringLiteral("width")).toDouble(4);
    for (const QJsonValue &value : command.value(QStringLiteral("points")).toArray()) {
        const QJsonArray point = value.toArray();
        if (point.size() != 2) {
            *error = QStringLiteral("a stroke's points are [x, y]");
            return false;
        }
        points.emplace_back(point.at(0).toDouble(), point.at(1).toDouble(), width);
    }
    // Also reached when "points" is missing or is not an array, since it then reads as an empty
    // list.
    if (points.empty()) {
        *error = QStringLiteral("a stroke needs points");
        return false;
    }
    // The page index travels beside the record and not inside it; printShapes() receives it the
    // same way when it parses a record.
    IndexCanvasProtocolAlt page;
    page.pageIndex = command.value(QStringLiteral("page")).toInt();
    const auto record
        = std::make_shared<CanvasPenProtocol>(true, command.value(QStringLiteral("id")).toInt(),
                                              QColor(Qt::red), points, CanvasProtocolBase::Pen);
    record->isNew = true;
    BoardManagerBase::current()->addShape(record, &page);
    return true;
}

// Reads and parses the entire recording before the replay starts, so a broken file sends none of
// its samples.
bool MemberSimulator::writeWithPen(const QJsonObject &command, QString *error)
{
    QFile file(command.value(QStringLiteral("file")).toString());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("pen recording cannot be read: ") + file.errorString();
        return false;
    }
    QVector<PenRecording::Sample> samples;
    QString reason;
    if (!PenRecording::parse(file.readAll(), &samples, &reason)) {
        *error = QStringLiteral("pen recording refused: ") + reason;
        return false;
    }
    // The replay object is made on first use and kept for later recordings. The connection belongs
    // inside this block: made on each call, it would print the "pen" line twice for a second
    // recording.
    if (!m_pen) {
        m_pen = new PenReplay(this);
        connect(m_pen, &PenReplay::finished, this, [this](bool sent) {
            printEvent(QStringLiteral("pen"), { { QStringLiteral("sent"), sent } });
        });
    }
    if (!m_pen->start(samples)) {
        *error = QStringLiteral("only a student writes with a dot pen");
        return false;
    }
    return true;
}

// Prints one event for each record it can parse. The map's keys are not used, because the id and
// page come from the record's own text.
void MemberSimulator::printShapes(const StringMap &records, bool restored)
{
    for (const auto &entry : records) {
        IndexCanvasProtocolAlt page;
        const CanvasProtocolPtr record
            = CanvasProtocolBuilder::parseCanvasProtocol(entry.second, &page);
        // A record that does not parse is passed over silently, and the rest of the batch is still
        // printed.
        if (!record)
            continue;
        QJsonArray points;
        // Only the coordinates are printed; a point's width is left out.
        for (const PointData &point : record->points)
            points.append(QJsonArray { point.x, point.y });
        printEvent(QStringLiteral("shape"),
                   { { QStringLiteral("id"), record->id },
                     { QStringLiteral("page"), page.pageIndex },
                     { QStringLiteral("erased"), record->mark },
                     { QStringLiteral("restored"), restored },
                     { QStringLiteral("points"), points } });
    }
}

// Continues runCall()'s list of calls. It sets no error itself: false tells runCall() that the
// name is unknown, and that method writes the reason.
bool MemberSimulator::runClassCall(const QString &call, const QJsonObject &command)
{
    const int page = command.value(QStringLiteral("page")).toInt();
    const bool on = command.value(QStringLiteral("on")).toBool();
    if (call == QLatin1String("clearPage")) {
        BoardManagerBase::current()->clearBoard(page);
    } else if (call == QLatin1String("mute")) {
        const QString userId = command.value(QStringLiteral("userId")).toString();
        if (on)
            ChatManager::instance()->muteStudent(userId);
        else
            ChatManager::instance()->unmuteStudent(userId);
    } else if (call == QLatin1String("muteAll")) {
        if (on)
            ChatManager::instance()->muteAll();
        else
            ChatManager::instance()->unmuteAll();
    } else if (call == QLatin1String("shareAccess")) {
        // The key's hex digits are plain ASCII, so each character becomes one byte; stateDump()
        // turns the key back into text the same way.
        ClassAccessManager::instance()->shareAccess(
            command.value(QStringLiteral("origin")).toString(),
            command.value(QStringLiteral("key")).toString().toLatin1());
    } else {
        return false;
    }
    return true;
}

// Gathers the state from the managers and the classroom model at the moment of the call, and
// changes nothing in the member itself.
QJsonObject MemberSimulator::stateDump() const
{
    MemberManagerBase *members = MemberManagerBase::current();
    QJsonObject memberState;
    // This one list serves both the members section and the search for muted users further down,
    // so the two agree on who is in the class.
    const auto all = members->getMembers();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const Device device = members->getDevice(it.key());
        memberState.insert(it.key(),
                           QJsonObject { { QStringLiteral("online"), it->online },
                                         { QStringLiteral("role"), it->role },
                                         { QStringLiteral("nickname"), it->nickname },
                                         { QStringLiteral("camera"), device.camera },
                                         { QStringLiteral("microphone"), device.microphone } });
    }
    StageManager *stage = StageManager::instance();
    QJsonObject stageState;
    // A stage entry is an array of five: x, y, width, height and the high quality flag. A user at
    // 0,0 sized 320 by 240 without high quality prints as [0,0,320,240,false].
    for (const QString &userId : stage->stageUsers()) {
        QRect rect;
        stage->getUserRect(userId, rect);
        stageState.insert(userId,
                          QJsonArray { rect.x(), rect.y(), rect.width(), rect.height(),
                                       stage->isUserHighQualityStageUp(userId) });
    }
    RoomStatusManager *status = RoomStatusManager::instance();
    const QJsonObject roomState {
        { QStringLiteral("classOver"), status->isClassOver() },
        { QStringLiteral("share"), status->isScreenShareMode() },
        { QStringLiteral("chess"), status->isChessMode() },
        { QStringLiteral("startTime"),
          double(DataCenter::instance()->getClassroomModel()->classStartTime) },
    };
    // The cast gives both branches a common type; two pointers to different derived classes would
    // not compile in one conditional expression.
    const PPTManagerBase *cloudDeck = MemberRole::isTeacher(m_options.role)
        ? static_cast<PPTManagerBase *>(TeacherCloudPPTManager::instance())
        : StudentCloudPPTManager::instance();
    const QJsonObject slideState { { QStringLiteral("ppt"), deckState(PPTManagerBase::current()) },
                                   { QStringLiteral("cloudppt"), deckState(cloudDeck) } };
    const ChatManager *chat = ChatManager::instance();
    QJsonArray muted;
    // Only users in the member list are asked about, so a muted user missing from that list does
    // not show up here.
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (chat->isUserMuted(it.key()))
            muted.append(it.key());
    }
    const QJsonObject chatState { { QStringLiteral("muteAll"), chat->isMuteAll() },
                                  { QStringLiteral("muted"), muted } };
    // The key is looked up by the origin printed beside it, so the two fields describe the same
    // server.
    const QString teacherServer = ClassAccessManager::instance()->teacherOrigin();
    const QJsonObject accessState {
        { QStringLiteral("origin"), teacherServer },
        { QStringLiteral("key"),
          QString::fromLatin1(LocalClassAccess::keyFor(QUrl(teacherServer))) },
    };
    return {
        { QStringLiteral("members"), memberState }, { QStringLiteral("stage"), stageState },
        { QStringLiteral("room"), roomState },      { QStringLiteral("slides"), slideState },
        { QStringLiteral("chat"), chatState },      { QStringLiteral("classServer"), accessState }
    };
}

// Reached from both "leave" and "quit"; the flag lets the work happen once and makes runLine()
// drop later lines. Member syncing, which began after the join, is stopped before the channel is
// left.
void MemberSimulator::leave()
{
    if (m_left)
        return;
    m_left = true;
    MemberManagerBase::current()->stopSync();
    SyncManager::instance()->leaveChannel();
}
