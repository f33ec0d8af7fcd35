// A test program ends while its threads hold thread-locals of a module it opened at run
// time, as every program that opened the members' media module does (GStreamer's libraries
// come with it).  The leak check at exit must take that in its stride.  When
// AddressSanitizer keeps track of such blocks itself, a block that starts 16 bytes into a
// page is taken for the layout of an old C library: the check then reads the memory
// allocator's bookkeeping as the block's place and size, and scans a range that is not the
// block.  It crashes ("Tracer caught signal 11"), or, once the program has made some
// hundreds of threads, reads through gigabytes of the sanitizer's own memory until the
// kernel ends the program.  The tests' sanitizer options (cmake/TarvinTest.cmake) leave
// these blocks to the leak check's rule for the dynamic linker's allocations.
#include "paths/testpaths.h"

#include <QLibrary>
#include <QObject>
#include <QTest>

#include <chrono>
#include <cstdint>
#include <future>
#include <thread>

namespace {

// A block lands 16 bytes into a page within a few threads; this many is far beyond it.
constexpr int kMostThreads = 1000;

} // namespace

class TstModuleTlsAtExit : public QObject
{
    Q_OBJECT
private slots:
    void endsWithThreadLocalsOfAnOpenedModule();
};

void TstModuleTlsAtExit::endsWithThreadLocalsOfAnOpenedModule()
{
    QLibrary module(TestPaths::builtPath("THREAD_LOCAL_MODULE"));
    QVERIFY2(module.load(), qPrintable(module.errorString()));
    using Address = char *(*)();
    const auto address = reinterpret_cast<Address>(module.resolve("tarvinModuleValueAddress"));
    QVERIFY(address);
    // Threads that stay until the program has ended, each with its own block, until one
    // block starts 16 bytes into a page.
    bool startsIntoAPage = false;
    for (int i = 0; i < kMostThreads && !startsIntoAPage; ++i) {
        std::promise<bool> placed;
        std::future<bool> place = placed.get_future();
        std::thread([address, &placed] {
            placed.set_value(reinterpret_cast<std::uintptr_t>(address()) % 4096 == 16);
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        }).detach();
        startsIntoAPage = place.get();
    }
    if (!startsIntoAPage)
        QSKIP("no block of the module's thread-locals started 16 bytes into a page");
    // The leak check runs as the program ends, after this.
}

QTEST_GUILESS_MAIN(TstModuleTlsAtExit)
#include "tst_moduletlsatexit.moc"
