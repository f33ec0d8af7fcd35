// What a finished device check tells the class server, and how its answer is read.

#include "Dialogs/SettingDialog/devicecheckreport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Checks the plain functions behind the device-check report, with no widget, engine or network
// involved. A filled DeviceCheckReport goes in and the JSON body comes out, compared once byte for
// byte and once by its success value; the memory text and the low-memory rule are checked by
// themselves. In the other direction, raw answer bodies are sorted into accepted, refused or
// unreadable. Registering the reply enum with Qt's meta-type system lets the data table carry it
// as a column.
Q_DECLARE_METATYPE(DeviceCheckReply)

class TstDeviceCheckReport : public QObject
{
    Q_OBJECT
private slots:
    // The text rounds up to whole gigabytes, while the low-memory rule looks at the unrounded
    // figure: 4.0 is low, but 4.5, shown as 5G, is not. Zero and negative amounts mean the size
    // could not be read; they give "unknown" and must not count as low.
    void memoryText_data()
    {
        QTest::addColumn<float>("gb");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("low");
        QTest::newRow("15.6 GiB rounds up") << 15.6f << "16G" << false;
        QTest::newRow("exactly 16 GiB") << 16.0f << "16G" << false;
        QTest::newRow("exactly 4 GiB is low") << 4.0f << "4G" << true;
        QTest::newRow("4.5 GiB is not low") << 4.5f << "5G" << false;
        QTest::newRow("under 1 GiB") << 0.3f << "1G" << true;
        QTest::newRow("128 GiB in full") << 128.0f << "128G" << false;
        QTest::newRow("unreadable: unknown, not low") << 0.0f << "unknown" << false;
        QTest::newRow("negative: unknown") << -1.0f << "unknown" << false;
    }
    void memoryText()
    {
        QFETCH(float, gb);
        QFETCH(QString, text);
        QFETCH(bool, low);
        QCOMPARE(deviceCheckMemoryText(gb), text);
        QCOMPARE(isLowMemoryDevice(gb), low);
    }

    // The report holds the chosen ids and the device lists separately, and the body joins them:
    // spk-1 is looked up and gives "USB Headset", the second entry and not simply the first.
    void bodyNamesTheDevicesByTheirIds()
    {
        DeviceCheckReport report;
        report.speakerPassed = true;
        report.microphonePassed = false;
        report.cameraPassed = true;
        report.speakers
            = { { "Built-in Speakers", "spk-0", {}, {} }, { "USB Headset", "spk-1", {}, {} } };
        report.microphones = { { "Built-in Microphone", "mic-0", {}, {} } };
        report.cameras = { { "USB Camera", "cam-1", {}, {} } };
        report.speakerId = QStringLiteral("spk-1");
        // An id that is in no list is still sent as it is, with an empty name beside it.
        report.microphoneId = QStringLiteral("mic-9"); // gone since
        report.cameraId = QStringLiteral("cam-1");
        report.cpu = QStringLiteral("Test CPU");
        // Comes out as "8G" in the body, by the same rounding up as in memoryText().
        report.totalMemoryGb = 7.7f;
        report.version = QStringLiteral("12");
        const QByteArray body = deviceCheckReportBody(report);
        // A byte comparison works because the keys have a fixed order; the expected text lists
        // them alphabetically at each level, the order in which QJsonObject keeps them. The failed
        // microphone alone makes success false.
        QCOMPARE(
            body,
            QByteArray(R"({"detail":{"devices":{"camera":true,"cameraId":"cam-1",)"
                       R"("cameraName":"USB Camera","microphone":false,"microphoneId":"mic-9",)"
                       R"("microphoneName":"","speaker":true,"speakerId":"spk-1",)"
                       R"("speakerName":"USB Headset"},"systemInfo":{"cpu":"Test CPU",)"
                       R"("memory":"8G","version":"12"}},"success":false})"));
    }

    // Starts from three passes and withdraws one, so the change from true to false can only come
    // from the camera.
    void successOnlyWhenAllPassed()
    {
        DeviceCheckReport report;
        report.speakerPassed = report.microphonePassed = report.cameraPassed = true;
        QVERIFY(QJsonDocument::fromJson(deviceCheckReportBody(report))
                    .object()
                    .value("success")
                    .toBool());
        report.cameraPassed = false;
        QVERIFY(!QJsonDocument::fromJson(deviceCheckReportBody(report))
                     .object()
                     .value("success")
                     .toBool());
    }

    // An answer is unreadable when it is not a JSON object, and refused when it is one without the
    // number 200 as its code. So the text "200" and a missing code are refusals, whereas a bare
    // array, an HTML page, a truncated object and an empty body are unreadable.
    void reply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<DeviceCheckReply>("reply");
        QTest::newRow("accepted") << QByteArray(R"({"code":200,"data":{}})")
                                  << DeviceCheckReply::Accepted;
        QTest::newRow("refused") << QByteArray(R"({"code":500,"message":"no"})")
                                 << DeviceCheckReply::Refused;
        QTest::newRow("code as text")
            << QByteArray(R"({"code":"200"})") << DeviceCheckReply::Refused;
        QTest::newRow("no code") << QByteArray("{}") << DeviceCheckReply::Refused;
        QTest::newRow("array") << QByteArray("[200]") << DeviceCheckReply::Unreadable;
        QTest::newRow("html") << QByteArray("<html>502</html>") << DeviceCheckReply::Unreadable;
        QTest::newRow("cut short") << QByteArray(R"({"code":20)") << DeviceCheckReply::Unreadable;
        QTest::newRow("empty") << QByteArray() << DeviceCheckReply::Unreadable;
    }
    void reply()
    {
        QFETCH(QByteArray, body);
        QFETCH(DeviceCheckReply, reply);
        QCOMPARE(parseDeviceCheckReply(body), reply);
    }
};

// No widgets are involved, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TstDeviceCheckReport)
#include "tst_devicecheckreport.moc"
