#include "app/Util/nativeeventfilter.h"

#include <QTest>

class TstNativeEventFilter : public QObject
{
    Q_OBJECT

private slots:
    void letsEveryEventThroughHere();
};

void TstNativeEventFilter::letsEveryEventThroughHere()
{
    NativeEventFilter filter;
    long result = 7;
    QVERIFY(!filter.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), nullptr, &result));
    QCOMPARE(result, 7L);
    QVERIFY(!filter.nativeEventFilter(QByteArrayLiteral("windows_generic_MSG"), nullptr, &result));
}

QTEST_MAIN(TstNativeEventFilter)
#include "tst_nativeeventfilter.moc"
