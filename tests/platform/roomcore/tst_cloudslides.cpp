// The slides the teacher opened from the cloud disk travel like the class's deck, on their
// own topic: the teacher's cloud manager hears the deck it named come back (with its name),
// and a student's cloud manager follows deck, slide and step.

#include "roomcore/roomcoretesting.h"
#include "roomcore/studentcloudpptmanager.h"
#include "roomcore/studentpptmanager.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/usermanager.h"

#include <QSignalSpy>
#include <QTest>

// The teacher's and the student's managers are singletons living in one process, so a single test
// can name a deck on one side and watch it arrive on the other. No state may pass between tests,
// which is why init() resets the room before each row.
class TestCloudSlides : public QObject
{
    Q_OBJECT

private slots:
    void openingFilesTheCloudDisk_data()
    {
        // Each file: "name|url|id|openWay"; what the board is asked to show, "id/type" per
        // file opened, and the files filed by index afterwards, "index:id".
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("filed");
        QTest::addColumn<int>("current");
        QTest::newRow("one deck") << QStringList { "Atoms|https://d/a.pptx|120|0" }
                                  << QStringList { "120/0" } << QStringList { "100:120" } << 100;
        QTest::newRow("two files, two indexes")
            << QStringList { "Atoms|https://d/a.pptx|120|0", "Bees|https://d/b.pdf|130|2" }
            << QStringList { "120/0", "130/2" } << QStringList { "100:120", "101:130" } << 101;
        // Atoms takes index 100 and Bees 101. Opening Atoms again finds its index 100 and makes it
        // current, yet the board is asked a third time, so "asked" has three entries and "filed"
        // only two.
        QTest::newRow("a file opened again keeps its index")
            << QStringList { "Atoms|https://d/a.pptx|120|0", "Bees|https://d/b.pdf|130|0",
                             "Atoms|https://d/a.pptx|120|0" }
            << QStringList { "120/0", "130/0", "120/0" } << QStringList { "100:120", "101:130" }
            << 100;
        QTest::newRow("resource id 0 is a file")
            << QStringList { "Zero|https://d/z.pptx|0|0" } << QStringList { "0/0" }
            << QStringList { "100:0" } << 100;
        // A refused file asks nothing of the board and takes no index. The current index still
        // reads 100, so that number alone does not prove a file is filed there.
        QTest::newRow("no name") << QStringList { "|https://d/a.pptx|120|0" } << QStringList {}
                                 << QStringList {} << 100;
        QTest::newRow("no address")
            << QStringList { "Atoms||120|0" } << QStringList {} << QStringList {} << 100;
        QTest::newRow("negative id") << QStringList { "Atoms|https://d/a.pptx|-1|0" }
                                     << QStringList {} << QStringList {} << 100;
    }

    void openingFilesTheCloudDisk()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, filed);
        QFETCH(int, current);
        TeacherCloudPPTManager *cloud = TeacherCloudPPTManager::instance();
        QStringList seen;
        // The lambda holds a reference to the local list, so the connection must be cut before
        // this function returns. No event loop runs before the comparison, so the signal has to
        // come from inside openCloudFile().
        connect(cloud, &TeacherCloudPPTManager::sigOpenCloudFile, this,
                [&](int id, int type) { seen << QStringLiteral("%1/%2").arg(id).arg(type); });
        for (const QString &file : files) {
            // The split keeps empty parts, so a missing name or address still leaves four:
            // "Atoms||120|0" gives "Atoms", "", "120" and "0".
            const QStringList part = file.split(QLatin1Char('|'));
            cloud->openCloudFile(part.at(0), part.at(1), part.at(2).toInt(), part.at(3).toInt());
        }
        disconnect(cloud, nullptr, this, nullptr);
        QCOMPARE(seen, asked);
        QStringList kept;
        for (int index = 100; index < 110; ++index) {
            // An empty address marks an index with no file. The resource id cannot serve for that,
            // because 0 is a valid id.
            const CloudInfo info = cloud->getCloudInfo(index);
            if (!info.url.isEmpty())
                kept << QStringLiteral("%1:%2").arg(index).arg(info.resourceId);
        }
        QCOMPARE(kept, filed);
        QCOMPARE(cloud->getCurrentCloudIndex(), current);
    }

    void init()
    {
        RoomcoreTesting::resetRoom();
        // Role 1 together with equal user and teacher ids makes the local user the teacher of the
        // room.
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QStringLiteral("t-1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
    }

    void teacherHearsTheDeckItNamed()
    {
        TeacherCloudPPTManager *teacher = TeacherCloudPPTManager::instance();
        QSignalSpy changed(teacher, &TeacherCloudPPTManager::onChangePPT);
        teacher->setPPTUrl(QStringLiteral("https://decks/a/index.html"), QStringLiteral("Atoms"),
                           120, 0);
        // wait() succeeds only for a signal emitted while it waits, so the deck must come back
        // through the event loop and not from inside setPPTUrl().
        QVERIFY(changed.wait());
        // Taking the entry out empties the spy. The arguments are address, id, name, whereas
        // setPPTUrl() takes the name before the id.
        QCOMPARE(changed.takeFirst(),
                 (QVariantList { QStringLiteral("https://decks/a/index.html"), 120,
                                 QStringLiteral("Atoms") }));
        // The same deck named again is heard again (the module sends its place once more).
        teacher->setPPTUrl(QStringLiteral("https://decks/a/index.html"), QStringLiteral("Atoms"),
                           120, 0);
        QVERIFY(changed.wait());
        QCOMPARE(teacher->deckName(), QStringLiteral("Atoms"));
    }

    void studentFollowsTheCloudDeck()
    {
        StudentCloudPPTManager *student = StudentCloudPPTManager::instance();
        QSignalSpy deck(student, &PPTManagerBase::onChangePPT);
        QSignalSpy page(student, &PPTManagerBase::onChangePageIndex);
        QSignalSpy step(student, &PPTManagerBase::onChangeAnimationIndex);
        // The class's deck is another topic: its student manager hears none of this.
        QSignalSpy classDeck(StudentPPTManager::instance(), &PPTManagerBase::onChangePPT);
        TeacherCloudPPTManager *teacher = TeacherCloudPPTManager::instance();
        teacher->setPPTUrl(QStringLiteral("https://decks/b/index.html"), QStringLiteral("Bees"),
                           130, 0);
        teacher->setPageIndex(3);
        teacher->setAnimationIndex(1, false);
        teacher->setAnimationIndex(0, true);
        // The steps are sent last, so once both are in, the deck and page checks below have their
        // signals to read.
        QTRY_COMPARE(step.count(), 2);
        QCOMPARE(deck.value(0),
                 (QVariantList { QStringLiteral("https://decks/b/index.html"), 130 }));
        QCOMPARE(page.value(0), QVariantList { 3 });
        QCOMPARE(step.value(0), (QVariantList { 1, false }));
        QCOMPARE(step.value(1), (QVariantList { 0, true }));
        // Checked only after the cloud deck's own signals have arrived, as a count of 0 taken
        // earlier would prove nothing.
        QCOMPARE(classDeck.count(), 0);

        // A student who comes later finds deck, slide and step.
        QSignalSpy restored(student, &PPTManagerBase::onInitPPTControlStatus);
        student->syncStatus();
        QVERIFY(restored.wait());
        // The restored state is the latest one: page 3 and step 0, the second step sent, not step
        // 1.
        QCOMPARE(restored.takeFirst(),
                 (QVariantList { QStringLiteral("https://decks/b/index.html"),
                                 QStringLiteral("Bees"), 130, 3, 0 }));
    }
};

QTEST_MAIN(TestCloudSlides)
#include "tst_cloudslides.moc"
