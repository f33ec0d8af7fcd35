/*
 * Checks that the list of windows offered for sharing holds those of other programs and leaves out
 * the caller's own. The test shows a window of its own, starts a helper program and waits until it
 * prints "ready" before asking for the list. The helper must keep running until the checks are
 * done.
 */
#include "app/Util/systeminfo.h"
#include "paths/testpaths.h"

#include <QProcess>
#include <QTest>
#include <QWidget>

class TestWindowList : public QObject
{
    Q_OBJECT
private slots:
    void listsOnlyShareableWindowsOfOtherPrograms();
};

void TestWindowList::listsOnlyShareableWindowsOfOtherPrograms()
{
    // Must really be on the screen, or its absence from the list would prove nothing.
    QWidget own;
    own.setWindowTitle("Own Window");
    own.setGeometry(600, 600, 100, 100);
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));

    QProcess helper;
    helper.start(TestPaths::builtPath("WINDOW_HELPER_PATH"), QStringList());
    QVERIFY(helper.waitForStarted(10000));
    QByteArray output;
    // The output is collected, as "ready" may arrive in pieces; a helper that ends early stops the
    // wait.
    QTRY_VERIFY_WITH_TIMEOUT((output += helper.readAllStandardOutput()).contains("ready")
                                 || helper.state() != QProcess::Running,
                             20000);
    QCOMPARE(helper.state(), QProcess::Running);

    const QVector<CaptureSourceInfo> sources = getCaptureWindowList();
    QStringList titles;
    for (const CaptureSourceInfo &source : sources)
        titles << source.title;
    QCOMPARE(titles, QStringList({ "Listed Window" }));

    const CaptureSourceInfo &listed = sources.first();
    QVERIFY(listed.window != 0);
    QVERIFY(listed.screen == nullptr);
    QVERIFY(!listed.className.isEmpty());
    const QImage thumbnail = listed.thumbnail.toImage();
    QCOMPARE(thumbnail.size(), QSize(240, 160));
    QVERIFY(!thumbnail.hasAlphaChannel());
    // The middle of the 240 x 160 picture.
    QCOMPARE(QColor(thumbnail.pixel(120, 80)), QColor(Qt::red));

    // The end of its input is the helper's cue to quit.
    helper.closeWriteChannel();
    QVERIFY(helper.waitForFinished(10000));
}

QTEST_MAIN(TestWindowList)
#include "tst_windowlist.moc"
