// The PDF document on the board is the teacher's word: a student's manager follows the
// document, its page and its scroll position, finds them when it comes later, and takes
// nothing of the kind from a student.

#include "roomcore/pdfmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentpdfmanager.h"
#include "roomcore/usermanager.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

// Teacher and student managers live side by side in one process, and what the teacher's manager
// says reaches the student's through the room's messages. That takes a turn of the event loop, so
// the tests wait for a signal before they look at the student. Where something must not happen, a
// later valid word from the teacher marks the moment by which it would have shown.
class TestPdfManager : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        // The local user's id and the teacher's id are the same, which makes this process the
        // teacher. Both are set again for each row, after the reset.
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QStringLiteral("t-1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
    }

    void theTeachersPageOpensWhatWasNamedAtOnce()
    {
        PdfManager *teacher = PdfManager::instance();
        teacher->setInfo(QStringLiteral("Worksheet"), QStringLiteral("https://h/w.pdf"));
        // There is no wait before these checks: the teacher's own manager must hold the values
        // when setInfo() returns, not only once its word has come back.
        QCOMPARE(teacher->name(), QStringLiteral("Worksheet"));
        QCOMPARE(teacher->path(), QStringLiteral("https://h/w.pdf"));
        QCOMPARE(teacher->pageIndex(), 0);
    }

    void studentFollowsDocumentPageAndScroll()
    {
        StudentPdfManager *student = StudentPdfManager::instance();
        // The spies are connected before the teacher speaks, so the signals of the opening itself
        // are counted too.
        QSignalSpy added(student, &PdfManagerBase::addNewPdf);
        QSignalSpy page(student, &PdfManagerBase::pageIndexChanged);
        QSignalSpy offset(student, &PdfManagerBase::offsetChanged);
        QSignalSpy renamed(student, &PdfManagerBase::nameChanged);
        QSignalSpy removed(student, &PdfManagerBase::onPdfRemove);
        PdfManager *teacher = PdfManager::instance();
        teacher->setInfo(QStringLiteral("Worksheet"), QStringLiteral("https://h/w.pdf"));
        teacher->setPageIndex(1);
        teacher->setScrollOffset(620.0);
        // Two offsets are expected: the return to the top when the document opens, then 620. The
        // second belongs to the last thing the teacher said, so the document and the page are
        // expected to be there by then.
        QTRY_COMPARE(offset.count(), 2);
        QCOMPARE(added.count(), 1);
        QCOMPARE(student->name(), QStringLiteral("Worksheet"));
        QCOMPARE(student->path(), QStringLiteral("https://h/w.pdf"));
        // A new document opens on its first page, at its top.
        QCOMPARE(page.value(0), QVariantList { 0 });
        QCOMPARE(page.value(1), QVariantList { 1 });
        // Entry 0 is the offset of the opening, so the teacher's scroll is entry 1.
        QCOMPARE(offset.value(1), QVariantList { 620.0 });
        QCOMPARE(student->pageIndex(), 1);

        // The path stays the same and only the name changes. The student must take this as a
        // rename, so the count of added documents remains 1.
        teacher->setInfo(QStringLiteral("Worksheet 2"), QStringLiteral("https://h/w.pdf"));
        QVERIFY(renamed.wait());
        QCOMPARE(renamed.value(0), QVariantList { QStringLiteral("Worksheet 2") });
        QCOMPARE(added.count(), 1);

        teacher->clearPdfStatus();
        QVERIFY(removed.wait());
        // The removal must clear the student's state as well as send the signal.
        QVERIFY(!student->hasDocument());
    }

    void studentComingLaterFindsTheDocument_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("a document open") << true;
        QTest::newRow("the document taken away") << false;
    }

    void studentComingLaterFindsTheDocument()
    {
        QFETCH(bool, open);
        // The teacher speaks before this test first asks for the student's manager, so the student
        // has to catch up with what was said.
        PdfManager *teacher = PdfManager::instance();
        teacher->setInfo(QStringLiteral("Worksheet"), QStringLiteral("https://h/w.pdf"));
        teacher->setPageIndex(1);
        if (!open)
            teacher->clearPdfStatus();
        StudentPdfManager *student = StudentPdfManager::instance();
        QTRY_COMPARE(student->hasDocument(), open);
        // Connected only after the student has settled, so that it sees nothing but the answer to
        // syncStatus().
        QSignalSpy restored(student, &StudentPdfManager::initPdfStatus);
        student->syncStatus();
        // wait() counts only signals that come while it runs, so the restoring must arrive through
        // the event loop and not inside syncStatus(). With the document taken away the full 200 ms
        // must pass in silence, and wait() returns false.
        QCOMPARE(restored.wait(200), open);
        if (open)
            QCOMPARE(student->pageIndex(), 1);
    }

    void aStudentCannotNameTheDocument_data()
    {
        // The bodies are well formed and would be acceptable from the teacher, so the sender is
        // the only ground for refusing them.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("document") << "document"
                                  << QJsonObject { { "name", "Mine" },
                                                   { "url", "https://evil.example/x.pdf" } };
        QTest::newRow("page") << "page" << QJsonObject { { "page", 5 } };
        QTest::newRow("offset") << "offset" << QJsonObject { { "offset", 100.0 } };
    }

    void aStudentCannotNameTheDocument()
    {
        QFETCH(QString, type);
        QFETCH(QJsonObject, body);
        // The student is put in the roster first, so the word comes from a known member who is
        // merely not the teacher.
        RoomcoreTesting::listInRoster(QStringLiteral("s-1"), QStringLiteral("Ada"));
        StudentPdfManager *student = StudentPdfManager::instance();
        QSignalSpy added(student, &PdfManagerBase::addNewPdf);
        QSignalSpy page(student, &PdfManagerBase::pageIndexChanged);
        QSignalSpy offset(student, &PdfManagerBase::offsetChanged);
        RoomcoreTesting::receiveFromMember(QStringLiteral("s-1"), QStringLiteral("pdf"), type,
                                           body);
        // What the teacher says afterwards comes; the student's word never did.
        PdfManager::instance()->setScrollOffset(10.0);
        // Had the student's offset of 100 been taken, the count below would be 2 instead of 1.
        QVERIFY(offset.wait());
        QCOMPARE(added.count(), 0);
        QCOMPARE(page.count(), 0);
        QCOMPARE(offset.count(), 1);
        // The teacher's offset was heard although no document is open, and it must not make the
        // student believe there is one.
        QVERIFY(!student->hasDocument());
    }

    void badPlacesAreNotTaken_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("body");
        // Each row breaks one rule: a page below zero, a page sent as the string "2" instead of a
        // number, an offset beyond the upper bound, and an offset below zero.
        QTest::newRow("negative page") << "page" << QJsonObject { { "page", -3 } };
        QTest::newRow("page not a number") << "page" << QJsonObject { { "page", "2" } };
        QTest::newRow("offset past the range") << "offset" << QJsonObject { { "offset", 5000.0 } };
        QTest::newRow("negative offset") << "offset" << QJsonObject { { "offset", -1.0 } };
    }

    void badPlacesAreNotTaken()
    {
        QFETCH(QString, type);
        QFETCH(QJsonObject, body);
        StudentPdfManager *student = StudentPdfManager::instance();
        QSignalSpy page(student, &PdfManagerBase::pageIndexChanged);
        QSignalSpy offset(student, &PdfManagerBase::offsetChanged);
        // The sender is the teacher here, so only the value can be the reason for refusing the
        // word.
        RoomcoreTesting::receiveFromMember(QStringLiteral("t-1"), QStringLiteral("pdf"), type,
                                           body);
        PdfManager::instance()->setScrollOffset(10.0);
        QVERIFY(offset.wait());
        QCOMPARE(page.count(), 0);
        QCOMPARE(offset.count(), 1);
        // The one offset heard is the 10 sent last. A bad value that got through would stand at
        // entry 0 and raise the count to 2.
        QCOMPARE(offset.value(0), QVariantList { 10.0 });
    }
};

QTEST_MAIN(TestPdfManager)
#include "tst_pdfmanager.moc"
