// Where the single-instance locks and sockets live: the user's runtime folder when it is a
// real folder of the user's own with mode 0700, never a folder another user made or a link
// another user planted in the shared temporary folder.
#include "qtsingleapplication/instancefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user nobody's id on Debian.
constexpr uid_t kNobody = 65534;

// How the scene is set before the folder is asked for. "Given" points XDG_RUNTIME_DIR at a folder
// the test makes, "Unset" removes the variable, and "Planted" puts something at the name that the
// fallback in the temporary folder would use.
enum class Runtime {
    Given,
    GivenTooOpen,
    Unset,
    UnsetAndPlantedByAnotherUser,
    UnsetAndPlantedAsALink,
    GivenOfAnotherUser,
    GivenOfAnotherUserAndPlanted,
};

// Listed in order of preference: a folder that is refused passes the choice on to the next one.
enum class Expected { TheRuntimeFolder, TheTemporaryRuntimeFolder, TheCacheFolder };

// Uses lstat(), so a link is not followed and cannot borrow the mode of its target. A failure
// gives 0xFFFF, which no real result can equal, since the mask 07777 allows at most 0x0FFF.
uint modeOf(const QString &path)
{
    // The word struct is needed because stat is also the name of a function.
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0xFFFF;
    return info.st_mode & 07777;
}

} // namespace

// Test data columns need types known to QMetaType, and the macro has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Runtime)
Q_DECLARE_METATYPE(Expected)

class TestInstanceFolder : public QObject
{
    Q_OBJECT

private slots:
    // The test overwrites these three variables, so they are saved before each row and put back by
    // cleanup(), which runs even when a check has failed.
    void init()
    {
        m_xdgRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_tmp = qgetenv("TMPDIR");
        m_cache = qgetenv("XDG_CACHE_HOME");
    }

    void cleanup()
    {
        restore("XDG_RUNTIME_DIR", m_xdgRuntime);
        restore("TMPDIR", m_tmp);
        restore("XDG_CACHE_HOME", m_cache);
    }

    // needsRoot marks the rows that give a folder to another user. The link row does without it,
    // because a link made by the user is enough to be refused.
    void chosenFolder_data()
    {
        QTest::addColumn<Runtime>("runtime");
        QTest::addColumn<bool>("needsRoot");
        QTest::addColumn<Expected>("expected");
        QTest::newRow("runtime folder given")
            << Runtime::Given << false << Expected::TheRuntimeFolder;
        QTest::newRow("runtime folder given, too open")
            << Runtime::GivenTooOpen << false << Expected::TheTemporaryRuntimeFolder;
        QTest::newRow("no runtime folder: one of the user's in the temporary folder")
            << Runtime::Unset << false << Expected::TheTemporaryRuntimeFolder;
        QTest::newRow("that one planted by another user")
            << Runtime::UnsetAndPlantedByAnotherUser << true << Expected::TheCacheFolder;
        QTest::newRow("that one planted as a link")
            << Runtime::UnsetAndPlantedAsALink << false << Expected::TheCacheFolder;
        QTest::newRow("runtime folder of another user")
            << Runtime::GivenOfAnotherUser << true << Expected::TheTemporaryRuntimeFolder;
        QTest::newRow("runtime folder of another user, and the temporary one planted")
            << Runtime::GivenOfAnotherUserAndPlanted << true << Expected::TheCacheFolder;
    }

    void chosenFolder()
    {
        QFETCH(Runtime, runtime);
        QFETCH(bool, needsRoot);
        QFETCH(Expected, expected);
        if (needsRoot && ::geteuid() != 0)
            QSKIP("only root can make a folder of another user");
        QTemporaryDir root;
        const QString given = root.filePath(QStringLiteral("run"));
        const QString temporary = root.filePath(QStringLiteral("tmp"));
        const QString cache = root.filePath(QStringLiteral("cache"));
        // Only the temporary folder is made here. The cache folder is left out, so the rows that
        // end there also show that it gets created.
        QVERIFY(QDir().mkpath(temporary));
        qputenv("TMPDIR", QFile::encodeName(temporary));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
        // The name comes from the owner of a folder made a moment ago, so it does not depend on a
        // variable such as USER being set.
        const QString userName = QFileInfo(root.path()).owner();
        const QString temporaryRuntime = temporary + QStringLiteral("/runtime-") + userName;
        const QByteArray givenName = QFile::encodeName(given);

        switch (runtime) {
        case Runtime::Given:
        case Runtime::GivenTooOpen:
        case Runtime::GivenOfAnotherUser:
        case Runtime::GivenOfAnotherUserAndPlanted:
            QCOMPARE(::mkdir(givenName.constData(), runtime == Runtime::Given ? 0700 : 0777), 0);
            // mkdir() takes the umask off the mode, so with a umask of 022 a 0777 would end as
            // 0755; chmod() sets the exact bits.
            QCOMPARE(::chmod(givenName.constData(), runtime == Runtime::Given ? 0700 : 0777), 0);
            if (runtime != Runtime::Given && runtime != Runtime::GivenTooOpen)
                QCOMPARE(::chown(givenName.constData(), kNobody, kNobody), 0);
            qputenv("XDG_RUNTIME_DIR", givenName);
            if (runtime == Runtime::GivenOfAnotherUserAndPlanted)
                plantFolderOfNobody(temporaryRuntime);
            break;
        case Runtime::UnsetAndPlantedByAnotherUser: {
            plantFolderOfNobody(temporaryRuntime);
            qunsetenv("XDG_RUNTIME_DIR");
            break;
        }
        case Runtime::UnsetAndPlantedAsALink: {
            // The link leads to a folder of the user's own, where the planter can read.
            const QString target = root.filePath(QStringLiteral("readable"));
            // The target is private and the user's own, so the link itself is the only ground for
            // refusing this path.
            QCOMPARE(::mkdir(QFile::encodeName(target).constData(), 0700), 0);
            QVERIFY(QFile::link(target, temporaryRuntime));
            qunsetenv("XDG_RUNTIME_DIR");
            break;
        }
        case Runtime::Unset:
            qunsetenv("XDG_RUNTIME_DIR");
            break;
        }

        // Asked only now, when the variables and folders of the row are in place.
        const QString chosen = InstanceFolder::path();
        switch (expected) {
        case Expected::TheRuntimeFolder:
            QCOMPARE(chosen, given);
            break;
        case Expected::TheTemporaryRuntimeFolder:
            QCOMPARE(chosen, temporaryRuntime);
            break;
        case Expected::TheCacheFolder:
            QCOMPARE(chosen, cache + QStringLiteral("/tarvinclass-run"));
            break;
        }
        // Applies to every row: the chosen folder must exist with exactly this mode, whether the
        // test made it or path() did.
        QCOMPARE(modeOf(chosen), 0700u);
        QVERIFY(InstanceFolder::isPrivate(chosen));
    }

private:
    // Leaves a folder as another user would have: open to everybody and owned by nobody. Only root
    // may give a folder away, so only rows with needsRoot set may call this.
    static void plantFolderOfNobody(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        QCOMPARE(::mkdir(name.constData(), 0777), 0);
        QCOMPARE(::chmod(name.constData(), 0777), 0);
        QCOMPARE(::chown(name.constData(), kNobody, kNobody), 0);
    }

    // qgetenv() gives a null value for a variable that was not set and an empty one for a variable
    // set to nothing. Only the first is removed again, so both cases end as they began.
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QByteArray m_xdgRuntime;
    QByteArray m_tmp;
    QByteArray m_cache;
};

QTEST_GUILESS_MAIN(TestInstanceFolder)
#include "tst_instancefolder.moc"
