// The iPad mirroring page: its guide names the receiver and this computer's network and
// address, a mirroring iPad's frame is drawn as large as the page holds and centred (the
// rectangle checked on the painted page), a frame without a linked iPad is not drawn, and
// the start and end of mirroring are announced.

#include "Forms/Board/Module/Airplay/ipadairplaymodule.h"
#include "app/Controls/dpiutil.h"
#include "app/Util/systeminfo.h"
#include "roomcore/airplayserver.h"
#include "roomcore/roomcoretesting.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QColor kFrameColour(200, 30, 40);

QImage solidFrame(const QSize &size)
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(kFrameColour);
    return frame;
}

// The bounding rectangle of the pixels of the frame's colour on the painted page.
QRect paintedFrame(QWidget *page)
{
    const QImage seen = page->grab().toImage();
    QRect found;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            if (seen.pixelColor(x, y) == kFrameColour)
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

} // namespace

class TstIpadAirplayModule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    void init() { RoomcoreTesting::resetRoom(); }

    void theFrameIsFitted_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("drawn");
        QTest::newRow("wide frame on a tall page: full width, centred up and down")
            << QSize(800, 600) << QSize(1600, 400) << QRect(0, 200, 800, 200);
        QTest::newRow("tall frame on a wide page: full height, centred across")
            << QSize(800, 600) << QSize(768, 1024) << QRect(175, 0, 450, 600);
        QTest::newRow("same shape: the whole page")
            << QSize(800, 600) << QSize(400, 300) << QRect(0, 0, 800, 600);
        QTest::newRow("odd sizes round down")
            << QSize(1001, 603) << QSize(1000, 700) << QRect(70, 0, 861, 603);
    }

    void theFrameIsFitted()
    {
        QFETCH(QSize, page);
        QFETCH(QSize, frame);
        QFETCH(QRect, drawn);
        QCOMPARE(IpadAirplayModule::fittedFrame(page, frame), drawn);

        IpadAirplayModule module(nullptr);
        module.resize(page);
        module.show();
        QImage image = solidFrame(frame);
        module.onDeviceConnected(QStringLiteral("iPad"), QStringLiteral("pad-1"));
        module.onReciveIpadFrame(&image);
        // The module keeps its own copy.
        image.fill(Qt::black);
        QCOMPARE(paintedFrame(&module), drawn);
        QVERIFY(module.findChild<QWidget *>(QStringLiteral("bg"))->isHidden());
    }

    void theGuideShowsUntilAFrameOfALinkedIPad()
    {
        IpadAirplayModule module(nullptr);
        module.resize(900, 640);
        module.show();
        QWidget *guide = module.findChild<QWidget *>(QStringLiteral("bg"));
        QSignalSpy started(&module, &IpadAirplayModule::sigStartAirplay);
        QSignalSpy stopped(&module, &IpadAirplayModule::sigStopAirplay);
        QImage image = solidFrame(QSize(1024, 768));

        // A frame while no iPad is linked is kept, not drawn.
        module.onReciveIpadFrame(&image);
        QVERIFY(!guide->isHidden());
        QVERIFY(paintedFrame(&module).isNull());

        // Linked, the kept frame shows.
        module.onDeviceConnected(QStringLiteral("iPad"), QStringLiteral("pad-1"));
        QCOMPARE(started.size(), 1);
        QVERIFY(guide->isHidden());
        QVERIFY(!paintedFrame(&module).isNull());

        module.onDeviceDisconnected(QStringLiteral("iPad"), QStringLiteral("pad-1"));
        QCOMPARE(stopped.size(), 1);
        QVERIFY(!guide->isHidden());
        QVERIFY(paintedFrame(&module).isNull());
        const auto actions = RoomcoreTesting::calls("ActionTracting", "sendTeacherAction");
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0).args.first().toInt(), 6);
        QCOMPARE(actions.at(1).args.first().toInt(), 7);
    }

    void theGuideNamesTheReceiverAndThisComputer()
    {
        IpadAirplayModule module(nullptr);
        const auto text = [&](const char *name) {
            return module.findChild<QLabel *>(QLatin1String(name))->text();
        };
        // No receiver here takes a real iPad: the guide names none and says so.
        QVERIFY(!AirPlayServer::kTakesRealDevices);
        QVERIFY(!text("device_name").contains(QLatin1String("tarvin-class")));
        QVERIFY(text("receiver_notice").contains(QStringLiteral("real iPad")));
        QVERIFY(text("receiver_notice").contains(QString::number(AirPlayServer::kDefaultPort)));
        const QString address = getLocalIpv4Address();
        QCOMPARE(text("ip_address"), QStringLiteral("IP地址：%1").arg(address));
        QVERIFY(!address.startsWith(QLatin1String("127.")));
        QVERIFY(text("network_name").startsWith(QStringLiteral("当前网络：")));
        QVERIFY(!text("network_name").contains(QLatin1String("%1")));
    }
};

QTEST_MAIN(TstIpadAirplayModule)
#include "tst_ipadairplaymodule.moc"
