// Picking one of the class's local videos for the board.

#include "Dialogs/VideoSelectDialog/videoselectdialog.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoast.h"
#include "roomcore/eventtracting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "widgets/toasts.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Gives TeacherLocalVideoManager a map of videos, has the dialog read it through onGetVideoList(),
// and checks the rows shown, the record sent with sigVideoClicked and the event logged. The map is
// set before onGetVideoList() is called, and the tests that click also show the dialog first, so
// that its rows have a place on screen. Map keys and list rows are different things here: there
// are as many rows as entries, but row n shows the record under key n.
VideoInfo video(const QString &name)
{
    VideoInfo info;
    info.name = name;
    info.remoteUrl = QStringLiteral("https://videos.example/") + name;
    return info;
}

void setVideos(const QMap<int, VideoInfo> &videos)
{
    TeacherLocalVideoManager::instance()->setVideoMap(videos);
}

// A record without a name appears as an empty string, so it still counts as a row in comparisons.
QStringList rows(QListWidget *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        names << list->item(row)->text();
    }
    return names;
}

// visualItemRect() answers in viewport coordinates, so the click goes to the viewport and not to
// the list itself.
void clickRow(QListWidget *list, int row)
{
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

class TestVideoSelectDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DpiUtil::init(); }
    void init() { RoomcoreTesting::resetRoom(); }

    void listFollowsTheKeys_data();
    void listFollowsTheKeys();
    void clickedRowIsSent_data();
    void clickedRowIsSent();
    void okWaitsForAClick();
    void pushedWebPageBlocksTheChoice();
};

void TestVideoSelectDialog::listFollowsTheKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("none") << QList<int>() << QStringList();
    // Keys 0, 1 and 5 make three entries and so rows 0, 1 and 2; row 2 finds no key 2 and stays
    // blank, and "v5" is not reached.
    QTest::newRow("in order") << QList<int> { 0, 1 } << QStringList { "v0", "v1" };
    QTest::newRow("gap: key 2 missing, key 5 never shown")
        << QList<int> { 0, 1, 5 } << QStringList { "v0", "v1", "" };
}

void TestVideoSelectDialog::listFollowsTheKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, expected);
    QMap<int, VideoInfo> videos;
    for (int key : keys) {
        videos.insert(key, video(QStringLiteral("v%1").arg(key)));
    }
    setVideos(videos);

    VideoSelectDialog dialog;
    dialog.onGetVideoList();
    QCOMPARE(rows(dialog.findChild<QListWidget *>(QStringLiteral("list"))), expected);
}

void TestVideoSelectDialog::clickedRowIsSent_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");

    QTest::newRow("first") << 0 << "v0";
    QTest::newRow("second") << 1 << "v1";
    QTest::newRow("missing key gives the empty record") << 2 << "";
}

void TestVideoSelectDialog::clickedRowIsSent()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    setVideos({ { 0, video("v0") }, { 1, video("v1") }, { 5, video("v5") } });

    // Allocated on the heap because the dialog deletes itself after OK, which an object on the
    // stack must not do.
    auto *dialog = new VideoSelectDialog;
    QPointer<VideoSelectDialog> guard(dialog);
    dialog->onGetVideoList();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QSignalSpy spy(dialog, &VideoSelectDialog::sigVideoClicked);

    clickRow(dialog->findChild<QListWidget *>(QStringLiteral("list")), row);
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("ok"));
    QVERIFY(ok->isEnabled());
    ok->click();

    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<VideoInfo>().name, name);
    // Compares the whole list, so a second event would fail too; init() has reset the room
    // beforehand.
    QCOMPARE(RoomcoreTesting::eventNames(), QStringList { "LiveVideoChoose" });
    // Carries out the pending deleteLater() at once, without returning to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
}

// Filling the list does not choose a row, so OK stays disabled until one is clicked.
void TestVideoSelectDialog::okWaitsForAClick()
{
    setVideos({ { 0, video("v0") } });
    VideoSelectDialog dialog;
    dialog.onGetVideoList();
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("ok"))->isEnabled());
    QCOMPARE(dialog.objectName(), QStringLiteral("VideoSelectDialog"));
    // The casts cut off fractions: at a factor of 1.25 the size is 425 by 411, from 411.25.
    QCOMPARE(dialog.size(), QSize(int(340 * DpiUtil::factor()), int(329 * DpiUtil::factor())));
}

void TestVideoSelectDialog::pushedWebPageBlocksTheChoice()
{
    setVideos({ { 0, video("v0") } });
    // A plain widget that is never shown: its existence under this object name is enough to block
    // the choice. Being local, it is gone before another test runs.
    QWidget pushWeb;
    pushWeb.setObjectName(QStringLiteral("PushWebDialog"));

    VideoSelectDialog dialog;
    dialog.onGetVideoList();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy spy(&dialog, &VideoSelectDialog::sigVideoClicked);
    clickRow(dialog.findChild<QListWidget *>(QStringLiteral("list")), 0);
    dialog.findChild<QPushButton *>(QStringLiteral("ok"))->click();

    // The refusal leaves no trace but the toast: no signal, no event, and the dialog stays open.
    QCOMPARE(spy.count(), 0);
    QVERIFY(dialog.isVisible());
    QVERIFY(Toasts::shown(QStringLiteral("please close push web")));
    QVERIFY(RoomcoreTesting::eventNames().isEmpty());
}

QTEST_MAIN(TestVideoSelectDialog)
#include "tst_videoselectdialog.moc"
