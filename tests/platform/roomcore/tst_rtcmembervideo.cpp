// The local engine's video of the class's members: a stream for every other member
// present, taken back when the member leaves, and the pictures it makes for them and for
// the own cameras: the person that sways by default, the colour bars when the test
// configuration asks for them.
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtcpersonpicture.h"
#include "roomcore/rtctestpattern.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/usermanager.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

const char kTeacher[] = "t-1001";
const char kAda[] = "s-2001";
const char kBen[] = "s-2002";

void memberSays(const QString &userId, const QString &type, const QString &nickname = QString(),
                int role = 0)
{
    if (type == QLatin1String("join"))
        RoomcoreTesting::listInRoster(userId, nickname, role);
    RoomcoreTesting::receiveFromMember(
        userId, QStringLiteral("member"), type,
        { { "userId", userId }, { "nickname", nickname }, { "role", role }, { "camera", 1 } });
}

QStringList idsOf(const QSignalSpy &spy)
{
    QStringList ids;
    for (const QList<QVariant> &arguments : spy)
        ids << arguments.at(0).toString();
    return ids;
}

// Runs what the engine has put on the event loop so far (its answers come from 0 ms
// timers here, which run in the order they were made).
void settle()
{
    bool done = false;
    QTimer::singleShot(0, [&done] { done = true; });
    QTRY_VERIFY(done);
}

// The newest picture of a processor, once one came.
QImage pictureOf(const std::shared_ptr<RtcVideoProcessor> &processor)
{
    if (processor->frameCount() == 0) {
        QSignalSpy frame(processor.get(), &RtcVideoProcessor::sigVideoFrame);
        if (!frame.wait(3000))
            return QImage();
    }
    RtcVideoProcessor::AutoLockBuffer buffer = processor->getAutoLockBuffer();
    return buffer.image ? buffer.image->copy() : QImage();
}

// Bars only: every column one colour from top to bottom, so no text anywhere.
bool barsOnly(const QImage &picture, int top = 0)
{
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = top; y < picture.height(); ++y) {
            if (picture.pixel(x, y) != picture.pixel(x, top))
                return false;
        }
    }
    return true;
}

// Which frame of the person, with the label's band over it, the picture is; -1 for none.
int personFrameOf(const QImage &picture, const QImage &label)
{
    RtcPersonPicture person;
    const quint64 period = RtcPersonPicture::periodFrames(picture.size());
    for (quint64 n = 0; n < period; ++n) {
        if (person.frame(label, n, picture.size()) == picture)
            return int(n);
    }
    return -1;
}

} // namespace

Q_DECLARE_METATYPE(RtcCameraPicture)

class TstRtcMemberVideo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Roomcore::registerRtcMetaTypes(); }
    void init()
    {
        RoomcoreTesting::resetRoom();
        RoomcoreTesting::setRtcStateDelayMs(0);
    }
    void cleanup() { RtcEngineManager::instance()->releaseEngine(); }

    void streamsFollowThePresentMembers_data();
    void streamsFollowThePresentMembers();
    void picturesNameOnlyOtherMembers_data();
    void picturesNameOnlyOtherMembers();
    void departedMemberSendsNothing();
};

void TstRtcMemberVideo::streamsFollowThePresentMembers_data()
{
    QTest::addColumn<int>("role");
    QTest::newRow("teacher's client") << 1;
    QTest::newRow("student's client") << 0;
}

void TstRtcMemberVideo::streamsFollowThePresentMembers()
{
    QFETCH(int, role);
    const QString self = QString::fromLatin1(role == 1 ? kTeacher : kAda);
    const QString teacher = QString::fromLatin1(kTeacher);
    const QString ada = QString::fromLatin1(kAda);
    const QString ben = QString::fromLatin1(kBen);
    UserManager::instance()->setRole(role);
    UserManager::instance()->setUserId(self);
    UserManager::instance()->setTeacherId(teacher);
    MemberManagerBase::current();
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    RtcEventListener *listener = RtcEngineManager::instance()->listener();
    QSignalSpy added(listener, &RtcEventListener::sigRealVideoAdd);
    QSignalSpy removed(listener, &RtcEventListener::sigRealVideoRemove);

    // Present before the engine is in the class: nothing until it enters.
    memberSays(teacher, QStringLiteral("join"), QStringLiteral("Teacher Lin"), 1);
    memberSays(ada, QStringLiteral("join"), QStringLiteral("Ada"));
    QVERIFY(engine->joinChannel(QStringLiteral("10001")));
    settle();
    QVERIFY(added.isEmpty());
    QVERIFY(engine->enterClassRoom(QStringLiteral("10001")));
    // The other member present, never the own user.
    QTRY_COMPARE(idsOf(added), QStringList { role == 1 ? ada : teacher });

    // A member who comes later, and one who leaves.
    memberSays(ben, QStringLiteral("join"), QStringLiteral("Ben"));
    QTRY_COMPARE(added.size(), 2);
    QCOMPARE(added.last().at(0).toString(), ben);
    memberSays(ben, QStringLiteral("leave"));
    QTRY_COMPARE(idsOf(removed), QStringList { ben });
    // Back again: a stream again.
    memberSays(ben, QStringLiteral("join"), QStringLiteral("Ben"));
    QTRY_COMPARE(added.size(), 3);
    QCOMPARE(added.last().at(0).toString(), ben);

    // Out of the class the engine hears no one.
    engine->leaveChannel();
    memberSays(QStringLiteral("s-2003"), QStringLiteral("join"), QStringLiteral("Chloe"));
    memberSays(ben, QStringLiteral("leave"));
    settle();
    QCOMPARE(added.size(), 3);
    QCOMPARE(removed.size(), 1);
}

void TstRtcMemberVideo::picturesNameOnlyOtherMembers_data()
{
    QTest::addColumn<RtcCameraPicture>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name"); // written in the picture; empty: no text at all
    const RtcCameraPicture person = RtcCameraPicture::Person;
    const RtcCameraPicture bars = RtcCameraPicture::ColourBars;
    QTest::newRow("own camera") << person << "main" << QString();
    QTest::newRow("own second camera") << person << "minor" << QString();
    QTest::newRow("another member") << person << "remote" << QStringLiteral("Ben");
    QTest::newRow("own camera, bars") << bars << "main" << QString();
    QTest::newRow("own second camera, bars") << bars << "minor" << QString();
    QTest::newRow("another member, bars") << bars << "remote" << QStringLiteral("Ben");
}

void TstRtcMemberVideo::picturesNameOnlyOtherMembers()
{
    QFETCH(RtcCameraPicture, kind);
    QFETCH(QString, source);
    QFETCH(QString, name);
    RoomcoreTesting::setCameraPicture(kind);
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(QString::fromLatin1(kTeacher));
    UserManager::instance()->setNickName(QStringLiteral("Teacher Lin"));
    MemberManagerBase::current();
    memberSays(QString::fromLatin1(kBen), QStringLiteral("join"), QStringLiteral("Ben"));
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    std::shared_ptr<RtcVideoProcessor> processor;
    if (source == QLatin1String("main")) {
        processor = engine->getMainCameraProcessor();
    } else if (source == QLatin1String("minor")) {
        engine->enableMinorVideo(true);
        processor = engine->getMinorCameraProcessor();
    } else {
        engine->subscribeVideo(QString::fromLatin1(kBen), true);
        processor = engine->getRemoteVideoProcessor(QString::fromLatin1(kBen));
    }
    const QImage picture = pictureOf(processor);
    QVERIFY(!picture.isNull());
    const int band = picture.height() / 3;
    // The name across the top, as text is written (not mirrored); none on the own cameras.
    const QImage label = name.isEmpty() ? QImage() : rtcTestPatternLabel(name, picture.size());
    if (!label.isNull()) {
        QCOMPARE(picture.copy(0, 0, picture.width(), band), label);
        QVERIFY(!barsOnly(label));
    }
    if (kind == RtcCameraPicture::ColourBars) {
        // The tile's own name strip lies over the bottom of the picture: only bars there.
        QVERIFY(barsOnly(picture, band));
        if (name.isEmpty())
            QVERIFY(barsOnly(picture));
    } else {
        // A frame of the person, with nothing else written over it, and the next frames
        // move.
        const int shown = personFrameOf(picture, label);
        QVERIFY2(shown >= 0, "the picture is no frame of the person");
        QVERIFY(!barsOnly(picture, band));
        QSignalSpy next(processor.get(), &RtcVideoProcessor::sigVideoFrame);
        QTRY_VERIFY(next.size() >= 2);
        const QImage later = pictureOf(processor);
        QVERIFY(later != picture);
        QVERIFY2(personFrameOf(later, label) >= 0, "a later picture is no frame of the person");
    }
    engine->enableMinorVideo(false);
    engine->subscribeVideo(QString::fromLatin1(kBen), false);
}

void TstRtcMemberVideo::departedMemberSendsNothing()
{
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(QString::fromLatin1(kTeacher));
    MemberManagerBase::current();
    const QString ada = QString::fromLatin1(kAda);
    const QString ben = QString::fromLatin1(kBen);
    memberSays(ada, QStringLiteral("join"), QStringLiteral("Ada"));
    memberSays(ben, QStringLiteral("join"), QStringLiteral("Ben"));
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    engine->subscribeVideo(ada, true);
    engine->subscribeVideo(ben, true);
    const auto adaVideo = engine->getRemoteVideoProcessor(ada);
    const auto benVideo = engine->getRemoteVideoProcessor(ben);
    QTRY_VERIFY(adaVideo->frameCount() > 0);

    memberSays(ada, QStringLiteral("leave"));
    // Asked again after she left (the seat manager decides once more as her tile goes).
    engine->subscribeVideo(ada, true);
    const quint64 adaFrames = adaVideo->frameCount();
    const quint64 benFrames = benVideo->frameCount();
    // Ben's next frames come; none of Ada's with them (one may have been on the way).
    QTRY_VERIFY(benVideo->frameCount() >= benFrames + 4);
    QVERIFY(adaVideo->frameCount() <= adaFrames + 1);
    engine->subscribeVideo(ben, false);
}

QTEST_MAIN(TstRtcMemberVideo)
#include "tst_rtcmembervideo.moc"
