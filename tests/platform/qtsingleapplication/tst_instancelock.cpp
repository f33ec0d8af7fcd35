// Which lock file a starting program takes over: one whose owner has ended, or whose owner
// cannot be read while no process holds it; never one a running process holds.  What is
// not a file at the lock's name (a folder, a link, a pipe) is moved aside, kept whole.
#include "qtsingleapplication/instancelock.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process id that no process has any more.
qint64 endedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

enum class Left { Empty, Garbage, Unreadable, HeldByALiveProcess, EmptyAndHeld, LeftByAnEndedOne };

// Things that are no lock file, planted at the lock's name.
enum class Planted { EmptyFolder, FolderWithFiles, LinkToNowhere, LinkToAHeldLock, Pipe };

// The names in `dir` that were moved aside from `lockName`.
QStringList movedAside(const QDir &dir, const QString &lockName)
{
    return dir.entryList({ lockName + QStringLiteral(".aside-*") },
                         QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The user nobody's id on Debian.
constexpr uid_t kNobody = 65534;

} // namespace

Q_DECLARE_METATYPE(Left)
Q_DECLARE_METATYPE(Planted)

class TestInstanceLock : public QObject
{
    Q_OBJECT

private slots:
    void leftLockFile_data()
    {
        QTest::addColumn<Left>("left");
        QTest::addColumn<bool>("taken");
        QTest::newRow("empty") << Left::Empty << true;
        QTest::newRow("garbage") << Left::Garbage << true;
        QTest::newRow("unreadable") << Left::Unreadable << true;
        QTest::newRow("held by a live process") << Left::HeldByALiveProcess << false;
        QTest::newRow("empty, its owner still writing") << Left::EmptyAndHeld << false;
        QTest::newRow("left by an ended process") << Left::LeftByAnEndedOne << true;
    }

    void leftLockFile()
    {
        QFETCH(Left, left);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("instance.lock"));
        QLockFile owner(path); // the running owner, for the rows that have one
        int holder = -1;
        QFile file(path);
        switch (left) {
        case Left::HeldByALiveProcess:
            QVERIFY(owner.tryLock(0));
            break;
        case Left::LeftByAnEndedOne:
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(endedProcessId()) + "\nTarvinClass\n"
                       + QHostInfo::localHostName().toUtf8() + '\n');
            break;
        case Left::Garbage:
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\x01\x02 not a lock\n");
            break;
        default:
            QVERIFY(file.open(QIODevice::WriteOnly));
            break;
        }
        file.close();
        if (left == Left::Unreadable) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("garbled");
            file.close();
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        }
        if (left == Left::EmptyAndHeld) {
            holder = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            QVERIFY(holder >= 0);
            QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }

        InstanceLock lock(path);
        QCOMPARE(lock.tryLock(), taken);
        if (taken) {
            // Written anew by this process.
            QFile written(path);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readLine().trimmed().toLongLong(), qint64(::getpid()));
        }
        if (holder >= 0)
            ::close(holder);
    }

    void notAFileAtTheLocksName_data()
    {
        QTest::addColumn<Planted>("planted");
        QTest::newRow("an empty folder") << Planted::EmptyFolder;
        QTest::newRow("a folder with files") << Planted::FolderWithFiles;
        QTest::newRow("a link to nowhere") << Planted::LinkToNowhere;
        QTest::newRow("a link to a lock another process holds") << Planted::LinkToAHeldLock;
        QTest::newRow("a named pipe") << Planted::Pipe;
    }

    // Once a folder at the lock's name stopped every start as "already running"; a pipe
    // made the start wait for a writer for good.
    void notAFileAtTheLocksName()
    {
        QFETCH(Planted, planted);
        QTemporaryDir dir;
        const QString name = QStringLiteral("instance.lock");
        const QString path = dir.filePath(name);
        QLockFile elsewhere(dir.filePath(QStringLiteral("elsewhere.lock")));
        switch (planted) {
        case Planted::EmptyFolder:
            QVERIFY(QDir().mkdir(path));
            break;
        case Planted::FolderWithFiles: {
            QVERIFY(QDir().mkdir(path));
            QFile inside(QDir(path).filePath(QStringLiteral("kept.txt")));
            QVERIFY(inside.open(QIODevice::WriteOnly));
            inside.write("someone's file");
            break;
        }
        case Planted::LinkToNowhere:
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), path));
            break;
        case Planted::LinkToAHeldLock:
            QVERIFY(elsewhere.tryLock(0));
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere.lock")), path));
            break;
        case Planted::Pipe:
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        }

        InstanceLock lock(path);
        QVERIFY(lock.tryLock());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readLine().trimmed().toLongLong(), qint64(::getpid()));
        // What was there is kept beside the lock, untouched.
        const QStringList aside = movedAside(QDir(dir.path()), name);
        QCOMPARE(aside.size(), 1);
        if (planted == Planted::FolderWithFiles)
            QVERIFY(QFile::exists(dir.filePath(aside.first() + QStringLiteral("/kept.txt"))));
        if (planted == Planted::LinkToAHeldLock)
            QVERIFY(elsewhere.isLocked());
    }

    void fileOfAnotherOwner_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("held by no process") << false;
        QTest::newRow("held by a process") << true;
    }

    // A garbled lock of another user: taken over only when no process holds it.
    void fileOfAnotherOwner()
    {
        QFETCH(bool, held);
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("instance.lock"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x7f planted");
        file.close();
        QCOMPARE(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        int holder = -1;
        if (held) {
            holder = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            QVERIFY(holder >= 0);
            QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }

        InstanceLock lock(path);
        QCOMPARE(lock.tryLock(), !held);
        if (holder >= 0)
            ::close(holder);
    }

    void unlockLetsTheNextOneIn()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("instance.lock"));
        {
            InstanceLock first(path);
            QVERIFY(first.tryLock());
            InstanceLock second(path);
            QVERIFY(!second.tryLock());
        }
        QVERIFY(!QFile::exists(path));
        InstanceLock next(path);
        QVERIFY(next.tryLock());
    }
};

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
