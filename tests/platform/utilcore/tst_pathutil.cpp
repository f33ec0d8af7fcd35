/*
 * Checks the path helpers against the real file system. The data folders must be absolute, exist
 * by the time they are checked, end with the native separator and lie under XDG_DATA_HOME, which
 * has to name the test's own folder before the run; the program folder comes without a separator.
 * Deleting a folder is tried on a temporary tree.
 */
#include "utilcore/pathutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TstPathUtil : public QObject
{
    Q_OBJECT
private slots:
    void foldersEndWithSeparatorAndExist_data()
    {
        // The helpers are called while the rows are built, before the check runs on each folder.
        QTest::addColumn<QString>("folder");
        QTest::newRow("app data") << PathUtil::getClassAppDataDir();
        QTest::newRow("log") << PathUtil::getClassAppDataLogDir();
        QTest::newRow("rtc log") << PathUtil::getClassAppDataFenzLogDir();
        QTest::newRow("ppt") << PathUtil::getClassAppDataPptDir();
        QTest::newRow("video") << PathUtil::getClassAppDataVideoDir();
        QTest::newRow("ppt image") << PathUtil::getClassAppDataPPTImageDir();
        QTest::newRow("chat image") << PathUtil::getClassAppDataChatImageDir();
    }

    void foldersEndWithSeparatorAndExist()
    {
        QFETCH(QString, folder);
        QVERIFY2(folder.endsWith(QDir::separator()), qPrintable(folder));
        QVERIFY(QFileInfo(folder).isAbsolute());
        QVERIFY(QFileInfo(folder).isDir());
        // Under the test's own data folder, never the user's.
        QVERIFY(folder.startsWith(QDir::toNativeSeparators(qEnvironmentVariable("XDG_DATA_HOME"))));
    }

    void binDirHasNoTrailingSeparator()
    {
        QVERIFY(!PathUtil::getBinDir().endsWith(QDir::separator()));
        QVERIFY(QFileInfo(PathUtil::getBinDir()).isDir());
    }

    void deleteDirectoryRemovesContent()
    {
        QTemporaryDir temp;
        const QString root = temp.filePath(QStringLiteral("cache"));
        // Two nested levels with a file at the bottom: a plain rmdir would fail here, so the
        // removal has to go down the tree.
        QVERIFY(QDir().mkpath(root + QStringLiteral("/a/b")));
        QFile file(root + QStringLiteral("/a/b/f.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        QVERIFY(PathUtil::deleteDirectory(root));
        QVERIFY(!QFileInfo::exists(root));
        QVERIFY(PathUtil::deleteDirectory(root)); // nothing left: still true
        // An empty path is refused, unlike a path whose folder is already gone.
        QVERIFY(!PathUtil::deleteDirectory(QString()));
        QVERIFY(QFileInfo::exists(temp.path()));
    }
};

QTEST_GUILESS_MAIN(TstPathUtil)
#include "tst_pathutil.moc"
