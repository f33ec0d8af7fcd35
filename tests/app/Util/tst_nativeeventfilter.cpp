/*
 * Tests how a pen's pointer messages become mouse messages, and that the event filter lets events
 * through on the platform the test is built for. The mapping is a static function of two plain
 * numbers, so it is tested without real Windows messages. Each row gives the input and the three
 * fields expected in the result.
 */
#include "app/Util/nativeeventfilter.h"

#include <QTest>

class TstNativeEventFilter : public QObject
{
    Q_OBJECT

private slots:
    void pointerMessagesMapToMouse_data();
    void pointerMessagesMapToMouse();
    void letsEveryEventThroughHere();
};

void TstNativeEventFilter::pointerMessagesMapToMouse_data()
{
    QTest::addColumn<quint32>("message");
    QTest::addColumn<quint64>("wParam");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<quint32>("mouseMessage");
    QTest::addColumn<quint32>("keyState");

    // The pointer flags sit in the high word of wParam; 0x4 means in contact.
    QTest::newRow("pen moving in contact drags")
        << 0x0245u << (quint64(0x0004) << 16) << true << 0x0200u << 1u;
    // 0x0002 in the high word leaves the contact bit 0x4 clear, so the key state is 0.
    QTest::newRow("pen hovering moves without button")
        << 0x0245u << (quint64(0x0002) << 16) << true << 0x0200u << 0u;
    // The flags are 0 here, so the pressed state follows from the message itself.
    QTest::newRow("pen down") << 0x0246u << quint64(0) << true << 0x0201u << 1u;
    QTest::newRow("pen up") << 0x0247u << quint64(0) << true << 0x0202u << 0u;
    // Handled with mouse message 0 means the event is consumed and no mouse message replaces it.
    QTest::newRow("pointer enter swallowed") << 0x0249u << quint64(0) << true << 0u << 0u;
    QTest::newRow("pointer leave swallowed") << 0x024Au << quint64(0) << true << 0u << 0u;
    QTest::newRow("mouse move passes") << 0x0200u << quint64(0) << false << 0u << 0u;
    QTest::newRow("key down passes") << 0x0100u << quint64(0) << false << 0u << 0u;
}

void TstNativeEventFilter::pointerMessagesMapToMouse()
{
    QFETCH(quint32, message);
    QFETCH(quint64, wParam);
    QFETCH(bool, handled);
    QFETCH(quint32, mouseMessage);
    QFETCH(quint32, keyState);

    const NativeEventFilter::PointerMapping mapping
        = NativeEventFilter::mapPointerMessage(message, wParam);
    QCOMPARE(mapping.handled, handled);
    QCOMPARE(mapping.mouseMessage, mouseMessage);
    QCOMPARE(mapping.keyState, keyState);
}

void TstNativeEventFilter::letsEveryEventThroughHere()
{
    NativeEventFilter filter;
    // An arbitrary value that shows whether the filter writes to the result.
    long result = 7;
    QVERIFY(!filter.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), nullptr, &result));
    QCOMPARE(result, 7L);
    // The message pointer is null, so the filter must not read through it even for the Windows
    // event type.
    QVERIFY(!filter.nativeEventFilter(QByteArrayLiteral("windows_generic_MSG"), nullptr, &result));
}

QTEST_MAIN(TstNativeEventFilter)
#include "tst_nativeeventfilter.moc"
