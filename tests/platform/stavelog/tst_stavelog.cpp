#include "stavelog/stavelog.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

class TstStavelog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The program keeps no reports in memory; these cases read them back.
        QVERIFY(!Stavelog::instance()->isRecording());
        Stavelog::instance()->setRecording(true);
    }

    void reportsCarryTheCommonParameters()
    {
        Stavelog *log = Stavelog::instance();
        log->clearReports();
        QFile::remove(log->journalPath());
        log->init("29", "0123456789abcdef0123456789abcdef");
        log->setCommonParam("client", "windows");
        log->setCommonParam("userid", "u1");
        log->report("fenz_act_info", "{\"code\":0,\"status\":\"ServiceActive\"}");
        log->setCommonParam("userid", "u2");
        log->report(QStringLiteral("click_button"), QStringLiteral("{\"button_name\":\"x\"}"));

        const QVector<Stavelog::Report> reports = log->reports();
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports.at(0).event, QStringLiteral("fenz_act_info"));
        QCOMPARE(reports.at(0).common.value(QStringLiteral("userid")), QStringLiteral("u1"));
        QCOMPARE(reports.at(1).common.value(QStringLiteral("userid")), QStringLiteral("u2"));
        QCOMPARE(reports.at(1).common.value(QStringLiteral("client")), QStringLiteral("windows"));

        QFile file(log->journalPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 3); // two lines and the empty rest
        const QJsonObject first = QJsonDocument::fromJson(lines.first()).object();
        QCOMPARE(first.value("event").toString(), QStringLiteral("fenz_act_info"));
        QCOMPARE(first.value("product").toString(), QStringLiteral("29"));
        QCOMPARE(first.value("common").toObject().value("userid").toString(), QStringLiteral("u1"));
    }

    void theApplicationKeyIsNeverWritten()
    {
        Stavelog *log = Stavelog::instance();
        log->init("29", "feedfacefeedfacefeedfacefeedface");
        log->report("e", "{}");
        QFile file(log->journalPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("feedface"));
    }

    void reportsGoOnlyToTheFileWhileNotRecording()
    {
        Stavelog *log = Stavelog::instance();
        log->clearReports();
        QFile::remove(log->journalPath());
        log->setRecording(false);
        for (int i = 0; i < 3; ++i)
            log->report("click_button", "{}");
        const QVector<Stavelog::Report> kept = log->reports();
        log->setRecording(true);

        QVERIFY(kept.isEmpty());
        QFile file(log->journalPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count('\n'), 3);
    }

    void nullTextsAreHarmless()
    {
        Stavelog *log = Stavelog::instance();
        log->clearReports();
        log->setCommonParam(nullptr, "x");
        log->report(static_cast<const char *>(nullptr), nullptr);
        QCOMPARE(log->reports().size(), 1);
        QVERIFY(log->reports().first().event.isEmpty());
    }

    // The journal is /dev/full, as every file on a full disk; the test's own standard
    // error is caught in a file meanwhile.
    void fullDiskIsSaidOnceOnStandardError()
    {
        Stavelog *log = Stavelog::instance();
        QFile::remove(log->journalPath());
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), log->journalPath()));
        QTemporaryFile caught;
        QVERIFY(caught.open());
        std::fflush(stderr);
        const int savedStderr = ::dup(STDERR_FILENO);
        ::dup2(caught.handle(), STDERR_FILENO);
        for (int i = 0; i < 3; ++i)
            log->report("e", "{}");
        std::fflush(stderr);
        ::dup2(savedStderr, STDERR_FILENO);
        ::close(savedStderr);
        QFile::remove(log->journalPath());

        caught.seek(0);
        const QString said = QString::fromLocal8Bit(caught.readAll());
        QCOMPARE(said.count(QStringLiteral("stavelog: the reports cannot be written to ")), 1);
        QVERIFY2(said.contains(QStringLiteral("No space left on device")), qPrintable(said));
    }
};

QTEST_GUILESS_MAIN(TstStavelog)
#include "tst_stavelog.moc"
