// A class that runs its length: a teacher and a student program (TarvinClass, started and
// brought into the classroom as the journeys do, on a private broker and X server) with
// the ordinary activity of a class: the members' video tiles running, the teacher drawing
// a stroke on the whiteboard twice a minute and writing a line in the chat once a minute.
// Printed every minute: both programs' memory (PSS and RSS of the main process, from
// /proc).  At the end: each program's growth from the end of the first minute to the end
// of the class, the student's against the floor (the teacher's, measured in the same
// class: a program with the same screens, the same class and the same activity) and the
// goal, growth under 2 MiB, with the verdict.
//   bench_soak [--minutes N] [--name NAME]
// N is 10 unless given.  The class's captures and the programs' logs stay in
// <build>/journeys/NAME/ ("soak" unless given; two classes at once need two names).
#include "processmemory.h"
#include "soakclass.h"

#include "classclient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QVector>

#include <cstdio>

namespace {

const double kGoalMiB = 2.0;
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

struct Sample
{
    ProcessMemory teacher;
    ProcessMemory student;
};

void printSample(int minute, const Sample &sample)
{
    std::printf("minute %2d   teacher PSS %7.1f MiB  RSS %7.1f MiB   student PSS %7.1f MiB  "
                "RSS %7.1f MiB\n",
                minute, mib(sample.teacher.pssKiB), mib(sample.teacher.rssKiB),
                mib(sample.student.pssKiB), mib(sample.student.rssKiB));
    std::fflush(stdout);
}

// The slope of the least-squares line through the PSS figures from the first minute on,
// in MiB a minute.
double slopeMiBPerMinute(const QVector<Sample> &samples, ProcessMemory Sample::*who)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int minute = 1; minute < samples.size(); ++minute) {
        const double y = mib((samples.at(minute).*who).pssKiB);
        n += 1;
        sx += minute;
        sy += y;
        sxx += double(minute) * minute;
        sxy += minute * y;
    }
    const double d = n * sxx - sx * sx;
    return d > 0 ? (n * sxy - sx * sy) / d : 0.0;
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

    QVector<Sample> samples;
    const auto sample = [&] {
        samples.append(
            { ProcessMemory::of(soak.teacher().pid()), ProcessMemory::of(soak.student().pid()) });
        printSample(samples.size() - 1, samples.last());
        return samples.last().teacher.isValid() && samples.last().student.isValid();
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

    const auto growth = [&](ProcessMemory Sample::*who) {
        return mib((samples.last().*who).pssKiB - (samples.at(1).*who).pssKiB);
    };
    const double student = growth(&Sample::student);
    const double teacher = growth(&Sample::teacher);
    std::printf("activity: %d strokes, %d chat lines, %d failed\n", strokes, lines, failures);
    std::printf("growth of PSS from minute 1 to minute %d:\n", minutes);
    std::printf("  student            %+7.2f MiB (%+.2f MiB a minute)\n", student,
                slopeMiBPerMinute(samples, &Sample::student));
    std::printf("  floor, the teacher %+7.2f MiB (%+.2f MiB a minute)\n", teacher,
                slopeMiBPerMinute(samples, &Sample::teacher));
    std::printf("  goal               < %.1f MiB for each\n", kGoalMiB);
    const bool met = student < kGoalMiB && teacher < kGoalMiB;
    std::printf("verdict: %s\n", met ? "goal met" : "goal missed");
    return 0;
}
