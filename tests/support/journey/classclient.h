#pragma once

#include "childprocess.h"

#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Who a client is and where its classroom window goes.  The members are those of the
// embedded local room (resources/room/localroom.json) and of ClassBroker: the teacher
// "t-1001", the students "s-2001" (Ada), "s-2002" (Ben) and "s-2003" (Chloe); the room
// knows a student by the nickname.  ClassBroker also lets in "s-2004" to "s-2006", whom
// only the class of six below lists.  The credential (the cookies, given in the
// environment variable TARVIN_COOKIES) is the member's ClassBroker credential.
// Other room descriptions than the embedded one.
namespace RoomFile {
// The program's own: the seats in a column beside the board; the teacher has no chat
// column.
inline const char seatsBeside[] = ":/room/localroom-seatsbeside.json";
// The journeys' own (tests/support/journey/rooms/classofsix.json): the embedded room with
// six students, "s-2001" to "s-2006": Ada, Bartholomew, Chloe, Dimitrios, Evangeline and
// Florentina, whose names are of different widths.  An absolute path.
QString classOfSix();
} // namespace RoomFile

struct ClientSpec
{
    int role = 0; // 1 the teacher, 0 a student
    QString userId;
    QString nickname;
    // The classroom window's place and size on the screen (journeys give the teacher and
    // the student different sizes).
    QRect classWindow;
    // The class the program is started for: 0 the broker's (ClassBroker's live id); the
    // embedded room also holds past classes (replayroom.json: 10002).
    qint64 liveId = 0;
    // After "--id <live id> --host local --role R --nickname N --devices 0".
    QStringList extraArguments;
    // Another room description than the embedded one (the test configuration's "room"),
    // e.g. RoomFile::seatsBeside; empty: the embedded room.
    QString roomFile;
    // The class's start (ms since the epoch) that every program of the class shares (the
    // test configuration's "classStart"); 0: the program's own start-up.  Journey gives
    // every client of a journey the same one, unless it is negative: then the program is
    // given none, as a program started by hand, and counts the class as its room tells it.
    qint64 classStartMs = 0;
    // The user's settings from earlier classes: the text of the program's own settings
    // file (localsetting.ini, e.g. "[focus]\nmode=true\n"), written before the first
    // start; empty: a user who never changed one.
    QByteArray localSettings;
    // The members' media between the programs: each sends its own camera's picture and its
    // voice to the others through WebRTC on loopback (the test configuration's
    // "media=webrtc"), as a class on a broker has them where GStreamer's elements are
    // present, so the tiles show what a real class shows: the pictures encoded, scaled and a
    // few frames late (SeatTiles, PersonTiles).  Or each program draws the others' synthetic
    // pattern with their names ("media=synthetic"): a journey that judges nothing the media
    // carry may ask for it, to save the encoders, and says why.
    bool webRtcMedia = true;
    // The RTC engine the room description names ("engineType"): the program is given a
    // copy of the description with it changed.
    enum class Engine { AsTheRoomSays = -1, InHouse = 0, ParentSdk = 1 };
    Engine engine = Engine::AsTheRoomSays;
    // What the program's cameras without a device show (the test configuration's
    // "camera"): the person, as the program shows by default, or the colour bars, by which
    // SeatTiles finds the tiles and their names.
    enum class Camera { Person, ColourBars };
    Camera camera = Camera::Person;
    // The effect template of the program's own camera (the test configuration's "effects"):
    // "none", or a class-server address of a template package.  None by default: the
    // effects cost every program of a journey a GL render of each frame, and the journeys
    // that do not look at them judge the camera's own colours.
    QString effects = QStringLiteral("none");

    static ClientSpec teacher(const QRect &classWindow);
    static ClientSpec student(const QString &userId, const QString &nickname,
                              const QRect &classWindow);
    // The same client in another room description.
    ClientSpec inRoom(const QString &file) const;
    // The same client with the colour bars on its cameras without a device.
    ClientSpec withColourBars() const;
    // The same client without the class's shared start (classStartMs negative).
    ClientSpec withoutSharedStart() const;
    // The same client with the effect template at address on its own camera.
    ClientSpec withEffects(const QString &address) const;
    // The same client drawing the others' synthetic pictures instead of the real media.
    ClientSpec withSyntheticMedia() const;
};

// One TarvinClass program of a journey, started as the controlling program would start
// it, on the journey's X display and broker, with settings, logs and temporary files of
// its own below its folder (XDG folders, "testconfig.ini" naming the broker).  What the
// journeys may read of it: its logs (the glog files the program writes out every two
// seconds, and its standard output and error) and its exit code.
class ClassClient
{
public:
    ClassClient(const ClientSpec &spec, const QString &folder);
    ~ClassClient();
    ClassClient(const ClassClient &) = delete;
    ClassClient &operator=(const ClassClient &) = delete;

    // Fresh: a first start, from an empty folder.  KeepSettings: the same user starting
    // the program again, with the settings and logs of the runs before (logText() then
    // holds every run's).
    enum class Start { Fresh, KeepSettings };
    // Starts the program; false with the reason.
    bool start(const QString &program, const QString &displayName, const QString &syncUrl,
               QString *error, Start how = Start::Fresh);
    const ClientSpec &spec() const { return m_spec; }
    // The effect template of the program's own camera from its next start on (the same
    // user coming back to the class with another, Journey::restartClient).
    void setEffects(const QString &address) { m_spec.effects = address; }
    QString name() const;
    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // The client's own folder (settings, logs, output.txt).
    QString folder() const { return m_folder; }
    // The program's user videos folder: <folder>/videos.
    QString videosFolder() const { return m_folder + QStringLiteral("/videos"); }
    // The program's own settings file (LocalSetting's), read as the program left it.
    QString localSettingsFile() const;

    // Everything the program has logged so far: its glog files, then its output.
    QString logText() const;
    bool hasLogged(const QRegularExpression &pattern) const;

    // Ends the program the way the controlling program would (SIGTERM) and waits for it;
    // false when it had to be killed.  exitCode() then tells how it ended (-1: crashed or
    // killed).
    bool terminate(int timeoutMs);
    int exitCode() const;
    void kill();

    // The AddressSanitizer options the programs run with, from the test's own: the quick
    // unwinder and no leak check.  The test records allocation stacks with the slow
    // unwinder (cmake/TarvinTest.cmake); a program that did so would hang at its first
    // picture composed with OpenGL (the classroom's, once the deck's web view shows):
    // Mesa's llvmpipe registers the unwind tables of each shader it compiles with libgcc,
    // the next allocation's slow unwind has libgcc sort them under its lock, sorting
    // allocates, and that allocation's unwind waits for the same lock.  Quick stacks are
    // too short to name the outside libraries whose leaks the suppressions name, so the
    // programs' leaks are left to the unit tests; a memory error still ends a program with
    // its report and a failing exit code.
    static QString programSanitizerOptions(const QString &testOptions);

private:
    // Writes the spec's room description with its engine into `copy`, which becomes the
    // room file.
    bool writeRoomWithEngine(const QString &copy, QString *roomFile, QString *error) const;

    ClientSpec m_spec;
    QString m_folder;
    ChildProcess m_process;
};
