// The media framework's feature ranks: the KMS sink ranked out, what the user set kept.

#include "app/Util/mediaenvironment.h"

#include <QTest>

class TstMediaEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void featureRanks_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("ranks");
        QTest::newRow("nothing set") << QByteArray() << QByteArray("kmssink:NONE");
        // Blanks count as nothing set: neither the spaces nor a leading comma may end up in the
        // result.
        QTest::newRow("blank") << QByteArray("  ") << QByteArray("kmssink:NONE");
        // The user's entries keep their order and the sink's rank is added behind them.
        QTest::newRow("other features") << QByteArray("vaapisink:MAX,avdec_h264:0")
                                        << QByteArray("vaapisink:MAX,avdec_h264:0,kmssink:NONE");
        // An entry for kmssink from the user wins, so the list comes back unchanged.
        QTest::newRow("the user ranks the sink himself")
            << QByteArray("xvimagesink:0,kmssink:MAX") << QByteArray("xvimagesink:0,kmssink:MAX");
        // Names must match as a whole: a search for the text "kmssink" would find it in "kmssinkx"
        // and leave out the rank.
        QTest::newRow("a feature named like it is another one")
            << QByteArray("kmssinkx:MAX") << QByteArray("kmssinkx:MAX,kmssink:NONE");
    }

    void featureRanks()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, ranks);
        QCOMPARE(MediaEnvironment::featureRanks(user), ranks);
    }
};

QTEST_GUILESS_MAIN(TstMediaEnvironment)
#include "tst_mediaenvironment.moc"
