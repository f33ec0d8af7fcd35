// A student's slide canvases follow the class: leaving stops the deck's board traffic,
// entering again starts it, and what the teacher draws on the slide on show is drawn.
#include "app/managers/roomsync.h"

#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"

#include "Canvas/canvasscene.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentcloudpptmanager.h"
#include "roomcore/studentpptmanager.h"
#include "roomcore/usermanager.h"

#include <QTest>
#include <QWidget>

namespace {

// The deck loaded into the controller and the deck named in the drawn record must be the same for
// the shape to belong to the slide on show.
const int kDeck = 17;

// The record comes from the protocol builder and not from a handwritten string, so the test does
// not have to follow changes in the text format.
QString slideRecord(int id, int slide)
{
    const CanvasTextProtocol text(id, QRectF(10, 10, 200, 60), QStringLiteral("x"), 40, Qt::red,
                                  false);
    IndexCanvasProtocolAlt where;
    where.pageIndex = slide;
    where.resourceId = kDeck;
    return QString::fromStdString(CanvasProtocolBuilder::toString(text, where));
}

} // namespace

class TstRoomSyncSlides : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void slideDeckFollowsTheClass_data();
    void slideDeckFollowsTheClass();
};

void TstRoomSyncSlides::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(0);
    // The test sends its drawing under this same id, which makes it the teacher's.
    UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    model->preview = true; // no question bank: what is drawn comes from the deck's manager
    DataCenter::instance()->setClassroomModel(model);
}

void TstRoomSyncSlides::slideDeckFollowsTheClass_data()
{
    using Get = PPTCanvasController *(*)();
    QTest::addColumn<void *>("get");
    QTest::addColumn<QObject *>("manager");
    QTest::addColumn<QString>("topic");
    // A lambda without captures converts to a plain function pointer, which travels through the
    // table as void * and is cast back to the same type in the test. The table holds the getter
    // and not the controller because it is built before init() has prepared the room.
    const auto row = [](const char *name, Get get, QObject *manager, const char *topic) {
        QTest::newRow(name) << reinterpret_cast<void *>(get) << manager
                            << QString::fromLatin1(topic);
    };
    row(
        "slides", []() { return CanvasControllerFactory::instance()->pptController(); },
        StudentPPTManager::instance(), "ppt");
    row(
        "cloud slides", []() { return CanvasControllerFactory::instance()->cloudPPTController(); },
        StudentCloudPPTManager::instance(), "cloudppt");
}

void TstRoomSyncSlides::slideDeckFollowsTheClass()
{
    QFETCH(void *, get);
    QFETCH(QObject *, manager);
    QFETCH(QString, topic);
    PPTCanvasController *slides = reinterpret_cast<PPTCanvasController *(*)()>(get)();
    auto *deck = qobject_cast<ICanvasManager *>(manager);
    QWidget page;
    page.resize(620, 400);
    slides->canvasView(&page, QStringLiteral("ppt"));
    // Slide 4 of the deck is on show before the synchronisation starts; the record received below
    // names the same slide and deck.
    slides->loadPage(4, kDeck);
    RoomSync::startAll();
    QVERIFY(deck->isBoardSyncing());

    RoomSync::stopAll(); // the class is left ...
    // Without this check in between, the second start would prove nothing, as the traffic might
    // never have stopped.
    QVERIFY(!deck->isBoardSyncing());
    RoomSync::startAll(); // ... and entered again
    QVERIFY(deck->isBoardSyncing());

    // This follows the whole path after the second start: message, manager, controller, scene. The
    // shape must arrive exactly once.
    RoomcoreTesting::receiveFromMember(QStringLiteral("t-1"), topic, QStringLiteral("shape"),
                                       { { "record", slideRecord(305, 4) } });
    QCOMPARE(slides->view()->canvasScene()->shapeItems().size(), 1);
    // The view was created on page, a local widget that goes away when the function returns, while
    // the controller belongs to the factory. It has to let go of the view first.
    slides->release();
}

QTEST_MAIN(TstRoomSyncSlides)
#include "tst_roomsyncslides.moc"
