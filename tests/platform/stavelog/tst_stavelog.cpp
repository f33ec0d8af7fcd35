/*
 * Exercises the report journal from both its ends: the reports an installed observer is handed,
 * and the lines that end up in the file at journalPath(). The log is one shared instance, so its
 * product and common parameters carry over from case to case, and a case that counts lines removes
 * the journal first. Around each case init() installs the keeper and cleanup() takes it out again
 * and empties it.
 */
#include "stavelog/stavelog.h"
#include "stavelog/stavelogobserver.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QTest>
#include <QVector>

#include <unistd.h>

namespace {

// Keeps the reports it is told of, as the tests' journal does.
class KeptReports : public StavelogObserver
{
public:
    // Appending copies the report, so it can still be read after the call that passed the
    // reference has returned.
    void reported(const Stavelog::Report &report) override { reports.append(report); }

    QVector<Stavelog::Report> reports;
};

} // namespace

class TstStavelog : public QObject
{
    Q_OBJECT
private slots:
    // The program installs no observer; these cases read the reports back from one.
    void init() { StavelogObserver::install(&m_kept); }
    void cleanup()
    {
        // Qt Test runs this after a failed case too, so neither the observer nor its reports leak
        // into the next one.
        StavelogObserver::install(nullptr);
        m_kept.reports.clear();
    }

    void reportsCarryTheCommonParameters()
    {
        Stavelog *log = Stavelog::instance();
        // Lines left by an earlier case or run would upset the exact line count below.
        QFile::remove(log->journalPath());
        log->init("29", "0123456789abcdef0123456789abcdef");
        log->setCommonParam("client", "windows");
        log->setCommonParam("userid", "u1");
        log->report("fenz_act_info", "{\"code\":0,\"status\":\"ServiceActive\"}");
        // Changed between the two reports: the first must keep u1, which shows that a report holds
        // the values of its own moment.
        log->setCommonParam("userid", "u2");
        log->report(QStringLiteral("click_button"), QStringLiteral("{\"button_name\":\"x\"}"));

        const QVector<Stavelog::Report> reports = m_kept.reports;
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
        // The key repeats one eight-letter word, so even a part of it in the journal would be
        // found by the search below.
        log->init("29", "feedfacefeedfacefeedfacefeedface");
        log->report("e", "{}");
        QFile file(log->journalPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("feedface"));
    }

    void reportsGoOnlyToTheFileWithoutAnObserver()
    {
        Stavelog *log = Stavelog::instance();
        QFile::remove(log->journalPath());
        // Undoes what init() did for this case; the keeper must then stay empty while the file
        // still gets its lines.
        StavelogObserver::install(nullptr);
        for (int i = 0; i < 3; ++i)
            log->report("click_button", "{}");

        QVERIFY(m_kept.reports.isEmpty());
        QFile file(log->journalPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count('\n'), 3);
    }

    void nullTextsAreHarmless()
    {
        Stavelog *log = Stavelog::instance();
        log->setCommonParam(nullptr, "x");
        // The cast picks the overload for plain C strings. A null event still counts as one
        // report, with an empty name.
        log->report(static_cast<const char *>(nullptr), nullptr);
        QCOMPARE(m_kept.reports.size(), 1);
        QVERIFY(m_kept.reports.first().event.isEmpty());
    }

    // The journal is /dev/full, as every file on a full disk; the test's own standard
    // error is caught in a file meanwhile.
    void fullDiskIsSaidOnceOnStandardError()
    {
        Stavelog *log = Stavelog::instance();
        QFile::remove(log->journalPath());
        // link() does not overwrite an existing entry, hence the removal just before.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), log->journalPath()));
        QTemporaryFile caught;
        QVERIFY(caught.open());
        // Sends out what is already buffered, so that it does not land in the caught file.
        std::fflush(stderr);
        // Keeps the real standard error for the way back. No check stands between here and the
        // restore, since a failing one would return with the descriptor still redirected.
        const int savedStderr = ::dup(STDERR_FILENO);
        ::dup2(caught.handle(), STDERR_FILENO);
        for (int i = 0; i < 3; ++i)
            log->report("e", "{}");
        // Must come before the descriptor is put back, or buffered text would miss the caught
        // file.
        std::fflush(stderr);
        ::dup2(savedStderr, STDERR_FILENO);
        ::close(savedStderr);
        // Removes the link, so that later reports do not go to the full device.
        QFile::remove(log->journalPath());

        // The duplicated descriptor shares its file position with this one, which therefore stands
        // behind the written text.
        caught.seek(0);
        const QString said = QString::fromLocal8Bit(caught.readAll());
        // Three failed reports, yet a single message.
        QCOMPARE(said.count(QStringLiteral("stavelog: the reports cannot be written to ")), 1);
        QVERIFY2(said.contains(QStringLiteral("No space left on device")), qPrintable(said));
    }

private:
    KeptReports m_kept;
};

QTEST_GUILESS_MAIN(TstStavelog)
#include "tst_stavelog.moc"
