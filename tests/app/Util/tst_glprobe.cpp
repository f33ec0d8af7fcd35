/*
 * Tests two ways of asking whether OpenGL works. For the "desktop" back end probeOpenGL finds the
 * answer and stores it in the local settings, while checkOpenGL hands back a stored answer and
 * probes when there is none. All tests share the one LocalSetting instance, so each first sets or
 * removes the answer it depends on. What a real probe should find comes from the environment
 * variable EXPECT_GL_SUPPORTED.
 */
#include "app/Util/renderbackend.h"
#include "roomcore/localsetting.h"

#include <QSettings>
#include <QTest>

namespace {

// Leaves the local settings without any OpenGL answer, as before the first start.
void forgetOpenglAnswer()
{
    {
        // QSettings writes its pending changes at the latest in its destructor, so the inner block
        // gets the removal into the file before resetState runs.
        QSettings file(LocalSetting::filePath(), QSettings::IniFormat);
        file.remove(QStringLiteral("render/openglSupported"));
    }
    LocalSetting::instance()->resetState();
}

} // namespace

class TestGlProbe : public QObject
{
    Q_OBJECT
private slots:
    void otherBackEndsAreNotProbed_data();
    void otherBackEndsAreNotProbed();
    void desktopProbeStoresItsAnswer();
    void keptAnswerIsUsedWithoutAContext_data();
    void keptAnswerIsUsedWithoutAContext();
    void firstStartProbesAndKeepsTheAnswer();
    void checkLeavesOtherBackEndsUnprobed();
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
    // The stored false differs from the true that is returned, so a result stored by mistake would
    // show.
    LocalSetting::instance()->setOpenglSupported(false);
    QVERIFY(probeOpenGL(backend));
    QCOMPARE(LocalSetting::instance()->isOpenglSupported(), false);
}

void TestGlProbe::desktopProbeStoresItsAnswer()
{
    // An unset variable, or any value but "1", means that no support is expected.
    const bool expected = qgetenv("EXPECT_GL_SUPPORTED") == "1";
    // Start from the opposite, so the probe must overwrite it.
    LocalSetting::instance()->setOpenglSupported(!expected);
    QCOMPARE(probeOpenGL("desktop"), expected);
    QCOMPARE(LocalSetting::instance()->isOpenglSupported(), expected);
}

void TestGlProbe::keptAnswerIsUsedWithoutAContext_data()
{
    QTest::addColumn<bool>("kept");
    // Whatever a probe would find on this machine, one of these two rows contradicts it.
    QTest::newRow("kept supported") << true;
    QTest::newRow("kept unsupported") << false;
}

// A kept answer that a probe here would contradict: checkOpenGL must answer it unchanged.
void TestGlProbe::keptAnswerIsUsedWithoutAContext()
{
    QFETCH(bool, kept);
    LocalSetting::instance()->setOpenglSupported(kept);
    QCOMPARE(checkOpenGL("desktop"), kept);
    QCOMPARE(LocalSetting::instance()->isOpenglSupported(), kept);
    QVERIFY(LocalSetting::instance()->hasOpenglAnswer());
}

void TestGlProbe::firstStartProbesAndKeepsTheAnswer()
{
    const bool expected = qgetenv("EXPECT_GL_SUPPORTED") == "1";
    forgetOpenglAnswer();
    // With an answer left over, checkOpenGL could pass without probing.
    QVERIFY(!LocalSetting::instance()->hasOpenglAnswer());
    QCOMPARE(checkOpenGL("desktop"), expected);
    QVERIFY(LocalSetting::instance()->hasOpenglAnswer());
    QCOMPARE(LocalSetting::instance()->isOpenglSupported(), expected);
}

void TestGlProbe::checkLeavesOtherBackEndsUnprobed()
{
    forgetOpenglAnswer();
    for (const char *backend : { "soft", "d3d", "DESKTOP" })
        QVERIFY2(checkOpenGL(backend), backend);
    QVERIFY(!LocalSetting::instance()->hasOpenglAnswer());
}

QTEST_MAIN(TestGlProbe)
#include "tst_glprobe.moc"
