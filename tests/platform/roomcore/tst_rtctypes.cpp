#include "roomcore/rtctypes.h"

#include <QMetaType>
#include <QTest>
#include <QVector>

// The types that queued signals carry are known by the names the signals use, in the
// order start-up registers them, before anything else has touched them.
class TstRtcTypes : public QObject
{
    Q_OBJECT

private slots:
    void registeredByNameInStartupOrder();
};

void TstRtcTypes::registeredByNameInStartupOrder()
{
    const char *names[] = { "StringMap",
                            "StringArray",
                            "rtc::ConnectionState",
                            "rtc::NetworkState",
                            "rtc::FenzChannelType",
                            "rtc::MediaState",
                            "Fenz::Rtc::VideoEvent",
                            "rtc::AudioDeviceType",
                            "std::shared_ptr<rtc::VideoFrame>",
                            "std::shared_ptr<Fenz::Rtc::VideoFrame>" };
    for (const char *name : names)
        QVERIFY2(QMetaType::type(name) == QMetaType::UnknownType, name);

    Roomcore::registerRtcMetaTypes();
    QVector<int> ids;
    for (const char *name : names) {
        const int id = QMetaType::type(name);
        QVERIFY2(id != QMetaType::UnknownType, name);
        QVERIFY2(ids.isEmpty() || id > ids.last(), name);
        ids << id;
    }
    QCOMPARE(QMetaType::type("StringMap"), qMetaTypeId<StringMap>());
    QCOMPARE(QMetaType::type("std::shared_ptr<Fenz::Rtc::VideoFrame>"),
             qMetaTypeId<std::shared_ptr<Fenz::Rtc::VideoFrame>>());

    // A second call, as the RTC engine manager makes, changes nothing.
    Roomcore::registerRtcMetaTypes();
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(QMetaType::type(names[i]), ids.at(i));
}

QTEST_GUILESS_MAIN(TstRtcTypes)
#include "tst_rtctypes.moc"
