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

class TestCloudSlides : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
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
        QVERIFY(changed.wait());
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
        QTRY_COMPARE(step.count(), 2);
        QCOMPARE(deck.value(0),
                 (QVariantList { QStringLiteral("https://decks/b/index.html"), 130 }));
        QCOMPARE(page.value(0), QVariantList { 3 });
        QCOMPARE(step.value(0), (QVariantList { 1, false }));
        QCOMPARE(step.value(1), (QVariantList { 0, true }));
        QCOMPARE(classDeck.count(), 0);

        // A student who comes later finds deck, slide and step.
        QSignalSpy restored(student, &PPTManagerBase::onInitPPTControlStatus);
        student->syncStatus();
        QVERIFY(restored.wait());
        QCOMPARE(restored.takeFirst(),
                 (QVariantList { QStringLiteral("https://decks/b/index.html"),
                                 QStringLiteral("Bees"), 130, 3, 0 }));
    }
};

QTEST_MAIN(TestCloudSlides)
#include "tst_cloudslides.moc"
