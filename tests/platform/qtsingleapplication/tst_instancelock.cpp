// Which lock file a starting program takes over: one whose owner has ended, or whose owner
// cannot be read while no process holds it; never one a running process holds.
#include "qtsingleapplication/instancelock.h"

#include <QFile>
#include <QHostInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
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

} // namespace

Q_DECLARE_METATYPE(Left)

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
