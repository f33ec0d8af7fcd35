// Speaker notes kept per deck and slide, and the teacher's list of local videos.

#include "roomcore/roomcoretesting.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/teacherpptmanager.h"

#include <QTest>

class TestSlideNotes : public QObject
{
    Q_OBJECT

private slots:
    void init() { RoomcoreTesting::resetRoom(); }

    void noteOfDeckAndSlide_data();
    void noteOfDeckAndSlide();
    void managersKeepTheirOwnNotes();
    void freshRoomForgets();
};

void TestSlideNotes::noteOfDeckAndSlide_data()
{
    QTest::addColumn<int>("resourceId");
    QTest::addColumn<int>("slide");
    QTest::addColumn<QString>("note");

    QTest::newRow("stored") << 5 << 2 << "second slide";
    QTest::newRow("later slide replaced") << 5 << 3 << "third, again";
    QTest::newRow("other deck, same slide") << 6 << 2 << "";
    QTest::newRow("slide without note") << 5 << 9 << "";
}

void TestSlideNotes::noteOfDeckAndSlide()
{
    QFETCH(int, resourceId);
    QFETCH(int, slide);
    QFETCH(QString, note);
    auto *ppt = TeacherPPTManager::instance();
    ppt->setPPTSlideNote(5, 2, QStringLiteral("second slide"));
    ppt->setPPTSlideNote(5, 3, QStringLiteral("third"));
    ppt->setPPTSlideNote(5, 3, QStringLiteral("third, again"));
    QCOMPARE(ppt->getPPTSlideNote(resourceId, slide), note);
}

void TestSlideNotes::managersKeepTheirOwnNotes()
{
    TeacherCloudPPTManager::instance()->setPPTSlideNote(1, 1, QStringLiteral("cloud"));
    QCOMPARE(TeacherPPTManager::instance()->getPPTSlideNote(1, 1), QString());
    QCOMPARE(TeacherCloudPPTManager::instance()->getPPTSlideNote(1, 1), QStringLiteral("cloud"));
}

void TestSlideNotes::freshRoomForgets()
{
    TeacherPPTManager::instance()->setPPTSlideNote(1, 1, QStringLiteral("note"));
    VideoInfo video;
    video.name = QStringLiteral("intro.mp4");
    TeacherLocalVideoManager::instance()->setVideoMap({ { 0, video } });
    QVERIFY(!TeacherLocalVideoManager::instance()->videoListEmpty());
    QCOMPARE(TeacherLocalVideoManager::instance()->getVideo(0).name, QStringLiteral("intro.mp4"));

    RoomcoreTesting::resetRoom();
    QCOMPARE(TeacherPPTManager::instance()->getPPTSlideNote(1, 1), QString());
    QVERIFY(TeacherLocalVideoManager::instance()->videoListEmpty());
}

QTEST_MAIN(TestSlideNotes)
#include "tst_slidenotes.moc"
