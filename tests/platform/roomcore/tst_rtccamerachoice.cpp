// The test configuration's "camera": what the engine's cameras without a device show, and
// a value that names neither picture refused with its reason.

#include "roomcore/rtccamerachoice.h"

#include <QTest>

// Lets the enum travel in a QVariant, as the picture column needs; it must stand before addColumn
// and QFETCH use the type.
Q_DECLARE_METATYPE(RtcCameraPicture)

class TstRtcCameraChoice : public QObject
{
    Q_OBJECT
private slots:
    void pictureFollowsTheValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<RtcCameraPicture>("picture");
        QTest::addColumn<bool>("refused");
        using Picture = RtcCameraPicture;
        QTest::newRow("unset") << QString() << Picture::Person << false;
        QTest::newRow("spaces only") << "  " << Picture::Person << false;
        QTest::newRow("person") << "person" << Picture::Person << false;
        QTest::newRow("bars") << "bars" << Picture::ColourBars << false;
        // Passes only if case and outer spaces are ignored: " Bars " counts as "bars".
        QTest::newRow("bars in capitals, spaced") << " Bars " << Picture::ColourBars << false;
        QTest::newRow("another word") << "rainbow" << Picture::Person << true;
        // The whole word has to match: "colourbars" ends in "bars" but still gives Person and a
        // reason.
        QTest::newRow("a word with bars in it") << "colourbars" << Picture::Person << true;
        QTest::newRow("a number") << "1" << Picture::Person << true;
        QTest::newRow("two words") << "bars person" << Picture::Person << true;
    }

    void pictureFollowsTheValue()
    {
        QFETCH(QString, value);
        QFETCH(RtcCameraPicture, picture);
        QFETCH(bool, refused);
        const RtcCameraChoice choice = RtcCameraChoice::fromText(value);
        // Compared for refused values too: "rainbow" must still yield a picture, Person.
        QCOMPARE(choice.picture, picture);
        // The choice's refused is a text, empty when the value was accepted, while the row's is a
        // bool, so emptiness is what gets compared.
        QCOMPARE(!choice.refused.isEmpty(), refused);
        // The reason names the value refused.
        if (refused)
            QVERIFY2(choice.refused.contains(value), qPrintable(choice.refused));
    }
};

QTEST_GUILESS_MAIN(TstRtcCameraChoice)
#include "tst_rtccamerachoice.moc"
