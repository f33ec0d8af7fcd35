// A class that runs its length: a teacher and a student program (TarvinClass, started and
// brought into the classroom as the journeys do, on a private broker and X server) with
// the ordinary activity of a class: the members' video tiles running, the teacher drawing
// a stroke on the whiteboard twice a minute and writing a line in the chat once a minute.
// Printed every minute: both programs' memory (PSS, RSS and anonymous memory of the main
// process, from /proc).  At the end: each program's growth after the first minute (from
// its lowest figure of minute 1 on to the end of the class), the student's against the
// floor (the teacher's, measured in the same class: a program with the same screens, the
// same class and the same activity) and the goal, growth under 2 MiB, with the verdict.
// The goal is judged on the anonymous memory (heap, stacks, buffers), which is what a
// leak grows: a program's PSS also counts its share of the libraries it maps, and that
// share moves by tens of MiB within a minute as other programs on the machine map and
// drop the same libraries (Qt, the web engine, Mesa).  The PSS growth is printed beside
// it.
//   bench_soak [--minutes N] [--name NAME]
// N is 10 unless given.  The class's captures and the programs' logs stay in
// <build>/journeys/NAME/ ("soak" unless given; two classes at once need two names).
#include "processmemory.h"
#include "soakclass.h"
#include "soakminutes.h"

#include "classclient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

const int kMinuteMs = 60000;
// Within each minute: a stroke at 10 s, a chat line at 25 s, a stroke at 40 s.
const int kFirstStrokeMs = 10000;
const int kChatMs = 25000;
const int kSecondStrokeMs = 40000;

double mib(qint64 kib)
{
    return double(kib) / 1024.0;
}

// The build tree is the folder above the program's; the checkout is the one its CMake
// cache names.  The journeys' support reads both from the environment, as ctest sets it.
bool provideFolders()
{
    QDir build(QCoreApplication::applicationDirPath());
    build.cdUp();
    if (qEnvironmentVariableIsEmpty("TARVIN_BINARY_DIR"))
        qputenv("TARVIN_BINARY_DIR", build.absolutePath().toUtf8());
    if (!qEnvironmentVariableIsEmpty("TARVIN_SOURCE_DIR"))
        return true;
    QFile cache(build.filePath(QStringLiteral("CMakeCache.txt")));
    if (!cache.open(QIODevice::ReadOnly))
        return false;
    const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    while (!cache.atEnd()) {
        const QByteArray line = cache.readLine().trimmed();
        if (line.startsWith(key)) {
            qputenv("TARVIN_SOURCE_DIR", line.mid(key.size()));
            return true;
        }
    }
    return false;
}

void printSample(int minute, const ProcessMemory &teacher, const ProcessMemory &student)
{
    std::printf("minute %2d   teacher PSS %7.1f  RSS %7.1f  anon %7.1f MiB   student PSS %7.1f  "
                "RSS %7.1f  anon %7.1f MiB\n",
                minute, mib(teacher.pssKiB), mib(teacher.rssKiB), mib(teacher.anonKiB),
                mib(student.pssKiB), mib(student.rssKiB), mib(student.anonKiB));
    std::fflush(stdout);
}

void printGrowth(const char *label, const SoakMinutes::Growth &growth)
{
    std::printf("  %-34s %+7.2f MiB (%+.2f MiB a minute)\n", label, growth.totalMiB,
                growth.perMinuteMiB);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int minutes = 10;
    const int at = args.indexOf(QStringLiteral("--minutes"));
    if (at >= 0) {
        bool ok = false;
        minutes = at + 1 < args.size() ? args.at(at + 1).toInt(&ok) : 0;
        if (!ok || minutes < 2) {
            std::fprintf(stderr, "bench_soak: --minutes takes a whole number of at least 2\n");
            return 2;
        }
    }
    const int named = args.indexOf(QStringLiteral("--name"));
    const QString name
        = named >= 0 && named + 1 < args.size() ? args.at(named + 1) : QStringLiteral("soak");
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) {
        std::fprintf(stderr, "bench_soak: --name takes a folder name\n");
        return 2;
    }
    if (!provideFolders()) {
        std::fprintf(stderr, "bench_soak: no CMakeCache.txt above %s: run the built program\n",
                     qPrintable(app.applicationDirPath()));
        return 2;
    }

    SoakClass soak(name);
    QString why;
    if (!soak.begin(&why)) {
        std::fprintf(stderr, "bench_soak: the class did not begin: %s\n", qPrintable(why));
        return 1;
    }
    std::printf("a class of %d minutes: teacher pid %lld, student pid %lld, folder %s\n", minutes,
                soak.teacher().pid(), soak.student().pid(), qPrintable(soak.folder()));
    std::fflush(stdout);

    SoakMinutes samples;
    const auto sample = [&] {
        const ProcessMemory teacher = ProcessMemory::of(soak.teacher().pid());
        const ProcessMemory student = ProcessMemory::of(soak.student().pid());
        samples.append(teacher, student);
        printSample(samples.minutes(), teacher, student);
        return teacher.isValid() && student.isValid();
    };
    if (!sample()) {
        std::fprintf(stderr, "bench_soak: a program's memory cannot be read\n");
        return 1;
    }
    int strokes = 0;
    int lines = 0;
    int failures = 0;
    const auto note = [&](bool done) {
        if (!done) {
            ++failures;
            std::fprintf(stderr, "bench_soak: %s\n", qPrintable(why));
        }
    };
    QElapsedTimer clock;
    clock.start();
    for (int minute = 1; minute <= minutes; ++minute) {
        const qint64 start = qint64(minute - 1) * kMinuteMs;
        const auto until = [&](qint64 at) {
            soak.runFor(int(qMax<qint64>(0, start + at - clock.elapsed())));
        };
        until(kFirstStrokeMs);
        note(soak.drawStroke(strokes++, &why));
        until(kChatMs);
        note(soak.sayInChat(lines++, &why));
        until(kSecondStrokeMs);
        note(soak.drawStroke(strokes++, &why));
        until(kMinuteMs);
        if (!sample()) {
            std::fprintf(stderr, "bench_soak: a program ended during the class (see %s)\n",
                         qPrintable(soak.folder()));
            return 1;
        }
    }

    using Who = SoakMinutes::Who;
    using Figure = SoakMinutes::Figure;
    std::printf("activity: %d strokes, %d chat lines, %d failed\n", strokes, lines, failures);
    std::printf("growth after the first minute (from the lowest figure of minutes 1 to %d to "
                "the last), anonymous memory (judged):\n",
                minutes);
    printGrowth("student", samples.growth(Who::Student, Figure::Anonymous));
    printGrowth("floor, the teacher", samples.growth(Who::Teacher, Figure::Anonymous));
    std::printf("  %-34s < %.1f MiB for each\n", "goal", SoakMinutes::kGoalMiB);
    std::printf("growth of PSS (moves with the machine's other programs):\n");
    printGrowth("student", samples.growth(Who::Student, Figure::Pss));
    printGrowth("the teacher", samples.growth(Who::Teacher, Figure::Pss));
    std::printf("verdict: %s\n", samples.goalMet() ? "goal met" : "goal missed");
    return 0;
}
