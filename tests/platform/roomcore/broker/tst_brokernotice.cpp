// Notices for the teacher on a real broker: the teacher's notice list shows a notice's text
// alone, so a student who publishes one with his real credential (a made-up "the class ends
// now") never reaches it; a notice of the staff the room names still does.
#include "brokertestcase.h"
#include "classbroker.h"
#include "memberprocess.h"

#include "paths/testpaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Publishes two notice frames through the broker, first under a student's id and then under the
// staff id, while a teacher's member process listens with a room file that names that staff id.
// The outcome is read from outside that process: from its JSON lines, matched by msgId, and from
// its log text. The room file has to be written before the process starts, and the staff notice
// goes out second so that its arrival comes after the student's publish.
const QString kTeacher = QStringLiteral("t-1001");
const QString kBen = QStringLiteral("s-2002");

// The local room's description with the class's staff named.
bool writeRoomWithStaff(const QString &path)
{
    QFile source(TestPaths::sourceDir() + QStringLiteral("/resources/room/localroom.json"));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QJsonObject room = QJsonDocument::fromJson(source.readAll()).object();
    // insert() replaces a "staff" value already in the description, so the id below is the one
    // staff member named.
    room.insert(
        QStringLiteral("staff"),
        QJsonArray { QJsonObject { { QStringLiteral("userId"), ClassBroker::staffId() },
                                   { QStringLiteral("nickname"), QStringLiteral("Ms Ho") } } });
    QFile file(path);
    // write() gives -1 on failure, so the comparison covers that as well as zero bytes. The QFile
    // closes on return, which flushes the text before the member process is started.
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(room).toJson()) > 0;
}

QByteArray noticeFrame(const QString &sender, const QString &msgId, const QString &text)
{
    const QJsonObject frame { { QStringLiteral("topic"), QStringLiteral("notify") },
                              { QStringLiteral("type"), QStringLiteral("notice") },
                              { QStringLiteral("sender"), sender },
                              { QStringLiteral("time"), 1700000000000.0 },
                              { QStringLiteral("body"),
                                QJsonObject { { QStringLiteral("msgId"), msgId },
                                              { QStringLiteral("time"), 1700000000000.0 },
                                              { QStringLiteral("text"), text } } } };
    return QJsonDocument(frame).toJson(QJsonDocument::Compact);
}

QByteArray noticeTopic(const QString &sender)
{
    return QByteArray("class/") + ClassBroker::liveId() + "/from/" + sender.toUtf8() + "/notify";
}

// Matches on msgId and not on the text, so two notices with equal wording stay apart. The id is
// captured by value because the predicate outlives this call.
MemberProcess::Match notice(const QString &msgId)
{
    return [msgId](const QJsonObject &line) {
        return line.value(QStringLiteral("event")).toString() == QLatin1String("notice")
            && line.value(QStringLiteral("msgId")).toString() == msgId;
    };
}

} // namespace

class TstBrokerNotice : public BrokerTestCase
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void onlyTheStaffsNoticesReachTheTeacher()
    {
        const QString roomFile = m_dir.filePath(QStringLiteral("room.json"));
        QVERIFY(writeRoomWithStaff(roomFile));
        MemberProcess teacher(m_broker->url(), kTeacher, 1);
        teacher.setRoomFile(roomFile);
        QVERIFY2(teacher.start(), qPrintable(teacher.log()));

        // Ben's notice arrives and is refused; the staff's, sent after it, is shown.
        QCOMPARE(m_broker->publishAs(kBen, noticeTopic(kBen),
                                     noticeFrame(kBen, QStringLiteral("ben-1"),
                                                 QStringLiteral("the class ends now"))),
                 0);
        // Both publishes must return 0: the broker accepts Ben's frame too, so whatever keeps it
        // from being shown happens in the teacher's process.
        QCOMPARE(m_broker->publishAs(ClassBroker::staffId(), noticeTopic(ClassBroker::staffId()),
                                     noticeFrame(ClassBroker::staffId(), QStringLiteral("staff-1"),
                                                 QStringLiteral("five minutes left"))),
                 0);
        const QJsonObject shown = teacher.waitFor(notice(QStringLiteral("staff-1")));
        QVERIFY2(!shown.isEmpty(), qPrintable(teacher.log().right(2000)));
        QCOMPARE(shown.value(QStringLiteral("text")).toString(),
                 QStringLiteral("five minutes left"));
        // The log is polled for up to 10 seconds. Seeing the refusal first gives the zero count
        // below its meaning: "ben-1" did arrive, and was not merely late.
        QTRY_VERIFY_WITH_TIMEOUT(
            teacher.log().contains(QStringLiteral("notice from %1 refused").arg(kBen)), 10000);
        QCOMPARE(teacher.count(notice(QStringLiteral("ben-1"))), 0);
    }
};

QTEST_GUILESS_MAIN(TstBrokerNotice)
#include "tst_brokernotice.moc"
