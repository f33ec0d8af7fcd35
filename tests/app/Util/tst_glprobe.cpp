#include "app/Util/renderbackend.h"
#include "roomcore/localsetting.h"

#include <QSettings>
#include <QTest>

namespace {

// A user who never started the program on this machine: no answer stored.
void forgetOpenglAnswer()
{
    QSettings file(LocalSetting::filePath(), QSettings::IniFormat);
    file.remove(QStringLiteral("render/openglSupported"));
    file.sync();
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
    void storedAnswerIsTakenUnprobed_data();
    void storedAnswerIsTakenUnprobed();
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
    forgetOpenglAnswer();
    QCOMPARE(probeOpenGL("desktop"), expected);
    QVERIFY(LocalSetting::instance()->hasOpenglAnswer());
    QCOMPARE(LocalSetting::instance()->isOpenglSupported(), expected);
}

// The answer of an earlier start is taken as it is.  The platform's own answer (no GL on
// offscreen, Mesa's on Xvfb) differs from one of the stored ones: a probe would have
// answered and stored that instead.
void TestGlProbe::storedAnswerIsTakenUnprobed_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("supported before") << true;
    QTest::newRow("unsupported before") << false;
}

void TestGlProbe::storedAnswerIsTakenUnprobed()
{
    QFETCH(bool, stored);
    forgetOpenglAnswer();
    LocalSetting::instance()->setOpenglSupported(stored);
    QCOMPARE(probeOpenGL("desktop"), stored);
    QCOMPARE(LocalSetting::instance()->isOpenglSupported(), stored);
}

QTEST_MAIN(TestGlProbe)
#include "tst_glprobe.moc"
