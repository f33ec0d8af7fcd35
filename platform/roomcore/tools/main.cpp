// roomcore-member: joins a class as one member and prints what it hears (see
// MemberSimulator).
#include "membersimulator.h"

#include "roomcore/memberrole.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// Used for both the help text and the read below, so the two cannot name different variables.
const char kCookiesVariable[] = "TARVIN_COOKIES";

void quietLog(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Standard output is for the JSON lines; Roomcore's log goes to standard error.
    if (type == QtDebugMsg)
        return;
    // The bytes behind qPrintable live only until this statement ends, so the pointer must not be
    // kept.
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    // Installed before the application object, so that messages logged while it is built are
    // already kept off standard output.
    qInstallMessageHandler(quietLog);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("roomcore-member"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Joins a class as one member and prints every message as a JSON line.\n"
                       "The credential the member signs in with (its cookies) is read from "
                       "the environment variable %1.")
            .arg(QLatin1String(kCookiesVariable)));
    parser.addHelpOption();
    const QCommandLineOption url(QStringLiteral("url"), QStringLiteral("The class's broker."),
                                 QStringLiteral("mqtt://host:port"));
    const QCommandLineOption live(QStringLiteral("live-id"), QStringLiteral("The class."),
                                  QStringLiteral("id"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("This member's user id."),
                                  QStringLiteral("id"));
    // The default of 0 makes a member started without this option a student, and lets the number
    // check below pass.
    const QCommandLineOption role(QStringLiteral("role"), QStringLiteral("1 teacher, 0 student."),
                                  QStringLiteral("role"), QStringLiteral("0"));
    const QCommandLineOption teacher(QStringLiteral("teacher"),
                                     QStringLiteral("The class's teacher's user id."),
                                     QStringLiteral("id"));
    const QCommandLineOption nickname(QStringLiteral("nickname"), QStringLiteral("Shown name."),
                                      QStringLiteral("name"));
    // Can stand in for --teacher, since the roster names the teacher.
    const QCommandLineOption room(
        QStringLiteral("room"),
        QStringLiteral("The class's room description (as the class server gives it), whose "
                       "roster names the members and the teacher."),
        QStringLiteral("file"));
    const QCommandLineOption script(QStringLiteral("script"),
                                    QStringLiteral("Commands to run once joined, one a line."),
                                    QStringLiteral("file"));
    parser.addOptions({ url, live, user, role, teacher, nickname, room, script });
    // Ends the program itself on --help or an unknown option, so the code below sees only a
    // command line that parsed.
    parser.process(app);

    MemberSimulator::Options options;
    options.address = parser.value(url);
    options.liveId = parser.value(live);
    options.userId = parser.value(user);
    options.nickname = parser.value(nickname);
    // The credential never goes on the command line, where every user of the machine
    // could read it.
    options.cookies = qEnvironmentVariable(kCookiesVariable);
    options.scriptFile = parser.value(script);
    bool numeric = false;
    // toInt gives 0 for text that is no number, which would pass for a student; numeric tells
    // "abc" from a real "0".
    options.role = parser.value(role).toInt(&numeric);
    options.teacherId = parser.value(teacher);
    options.roomFile = parser.value(room);
    // A teacher is their own class's teacher unless told otherwise: --role 1 --user t1 gives the
    // teacher id t1, while an explicit --teacher stays. This must come before the check below,
    // which would otherwise refuse such a command line.
    if (MemberRole::isTeacher(options.role) && options.teacherId.isEmpty())
        options.teacherId = options.userId;
    // A student needs --teacher or --room: --role 0 --user u1 with neither is refused even when
    // the address and class are given. The nickname, script and cookies may be missing.
    if (!numeric || options.address.isEmpty() || options.liveId.isEmpty()
        || options.userId.isEmpty()
        || (options.teacherId.isEmpty() && options.roomFile.isEmpty())) {
        std::fprintf(stderr,
                     "roomcore-member: --url, --live-id, --user and --teacher (or "
                     "--role 1, or --room) are needed\n");
        // Status 2 marks a wrong command line, 1 a member that could not start, so a calling
        // script can tell them apart.
        return 2;
    }
    // Declared after app, so it is destroyed first, while the application object still exists.
    MemberSimulator member(options);
    if (!member.start())
        return 1;
    // The member does its further work from the event loop, so the program runs until something
    // quits the loop, and the loop's code becomes the exit status.
    return app.exec();
}
