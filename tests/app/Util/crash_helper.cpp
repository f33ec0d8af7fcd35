// Starts like the client up to the crash reporter, with a known room and user, then
// crashes.  argv[1]: folder for the crash reports.  The crash record goes where the
// client's goes: beside the program, or into the application-data folder.
#include "app/Util/crashreporter.h"
#include "app/Util/dumplogcollection.h"
#include "roomcore/datacenter.h"
#include "roomcore/usermanager.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdint>
#include <memory>
#include <sys/resource.h>

// A real invalid write; kept out of the sanitizers' checks so that a sanitizer build sees
// the same fault as the product.
__attribute__((no_sanitize("address", "undefined"), noinline)) static void writeToNowhere()
{
    // The address is read at run time, so the compiler cannot prove the fault and drop it.
    static volatile std::uintptr_t nowhere = 0;
    *reinterpret_cast<volatile int *>(nowhere) = 1;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    struct rlimit noCore = { 0, 0 };
    setrlimit(RLIMIT_CORE, &noCore);

    auto room = std::make_shared<ClassroomModel>();
    room->courseId = 11;
    room->lessonId = 22;
    room->liveId = 1234567890123;
    room->classId = 44;
    DataCenter::instance()->setClassroomModel(room);
    UserManager::instance()->setRole(0);
    UserManager::instance()->setUserId(QStringLiteral("stu,42 \"x\""));

    if (installCrashReporter(folder) != 0)
        return 3;
    DumpLogCollection::instance()->updateCrashRecord();

    writeToNowhere();
    return 0;
}
