#include "app/Util/renderbackend.h"
#include "roomcore/localsetting.h"

#include <QTest>

class TestGlProbe : public QObject
{
    Q_OBJECT
private slots:
    void otherBackEndsAreNotProbed_data();
    void otherBackEndsAreNotProbed();
    void desktopProbeStoresItsAnswer();
};

void TestGlProbe::otherBackEndsAreNotProbed_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("soft") << "soft";
    QTest::newRow("d3d") << "d3d";
    QTest::newRow("upper case") << "DESKTOP";
}

void TestGlProbe::otherBackEndsAreNotProbed()
{
    QFETCH(QString, backend);
    LocalSetting::instance()->setOpenglSupported(false);
    QVERIFY(probeOpenGL(backend));
    QCOMPARE(LocalSetting::instance()->isOpenglSupported(), false);
}

void TestGlProbe::desktopProbeStoresItsAnswer()
{
    const bool expected = qgetenv("EXPECT_GL_SUPPORTED") == "1";
    // Start from the opposite, so the probe must overwrite it.
    LocalSetting::instance()->setOpenglSupported(!expected);
    QCOMPARE(probeOpenGL("desktop"), expected);
    QCOMPARE(LocalSetting::instance()->isOpenglSupported(), expected);
}

QTEST_MAIN(TestGlProbe)
#include "tst_glprobe.moc"
