// Slide modules of a cloud deck in a real web engine with the demo deck: the teacher's
// cloud module loads the deck the teacher named once Roomcore brings it back, keeps it
// against a second deck and sends its place again for the same deck; a restored cloud deck
// names itself and returns to the stored place; a student's cloud module follows the
// teacher's cloud manager.  And the speaker notes of the class's deck: the notes button
// follows Roomcore's word, opens the notes of the shown slide and closes them again.

#include "Forms/Board/PPT/pptmodule.h"

#include "deckpage.h"

#include "Forms/Board/Controller/pptcanvascontroller.h"
#include "Forms/Board/PPT/pptjsbridgeispring.h"
#include "Dialogs/PPTNoteDialog/pptnotedialog.h"

#include "BaseWidgets/dwebengineview.h"
#include "Canvas/canvasconfig.h"
#include "app/Controls/dpiutil.h"
#include "app/Util/windowsmanager.h"

#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/studentcloudpptmanager.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/teacherpptmanager.h"
#include "roomcore/usermanager.h"

#include "widgets/classroomlayout.h"
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <memory>

using DeckPage::kWaitMs;

namespace {

const int kCloudDeck = 120;
const int kClassDeck = 17;
const QString kTeacher = QStringLiteral("t-1");

QList<QVariantList> calls(const char *manager, const char *operation)
{
    QList<QVariantList> found;
    for (const RoomJournal::Entry &call :
         RoomcoreTesting::calls(QLatin1String(manager), QLatin1String(operation)))
        found << call.args;
    return found;
}

QWidget *noteDialog()
{
    return WindowsManager::findWidget(QStringLiteral("PPTNoteDialog"));
}

QString noteText()
{
    QWidget *dialog = noteDialog();
    if (!dialog)
        return QString();
    if (auto *rich = dialog->findChild<QTextEdit *>(QStringLiteral("text_note")))
        return rich->toPlainText();
    return QString();
}

} // namespace

class TestPPTModuleCloud : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void teacherCloudDeckComesFromRoomcore();
    void restoredCloudDeckNamesItselfAndReturns();
    void studentFollowsTheCloudDeck();
    void notesFollowTheShownSlide();

private:
    std::unique_ptr<PPTModule> m_module;
    std::unique_ptr<PPTCanvasController> m_canvas;
};

void TestPPTModuleCloud::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(kTeacher);
    UserManager::instance()->setTeacherId(kTeacher);
    auto model = std::make_shared<ClassroomModel>();
    model->liveId = 77;
    model->shapeIdBlockSize = 100;
    model->pptInfo.resourceId = kClassDeck;
    model->pptInfo.playerUrl = QString::fromLatin1(DeckPage::kDeckUrl);
    model->pptInfo.noteFlag = 1;
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();
}

void TestPPTModuleCloud::cleanup()
{
    m_module.reset();
    m_canvas.reset();
    delete noteDialog();
}

void TestPPTModuleCloud::teacherCloudDeckComesFromRoomcore()
{
    m_canvas = std::make_unique<PPTCanvasController>(TeacherCloudPPTManager::instance(),
                                                     CanvasController::Side::Teacher);
    m_module = std::make_unique<PPTModule>(nullptr, true, m_canvas.get());
    m_module->resize(800, 500);
    QVERIFY(ClassroomLayout::show(m_module.get()));
    QVERIFY(m_module->navigator());
    QVERIFY(!m_module->isInited()); // no deck yet

    // The teacher opens a cloud file: the deck comes back from Roomcore and plays.
    TeacherCloudPPTManager::instance()->setPPTUrl(QString::fromLatin1(DeckPage::kDeckUrl),
                                                  QStringLiteral("Cloud deck"), kCloudDeck, 0);
    QVERIFY(DeckPage::waitInited(m_module.get()));
    m_module->onNextSlide();
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_module.get()), 1, 0));
    QTRY_COMPARE_WITH_TIMEOUT(TeacherCloudPPTManager::instance()->deckPageIndex(), 1, kWaitMs);
    // The slide went to the cloud manager, not to the class's deck's.
    QVERIFY(calls("TeacherPPTManager", "setPageIndex").isEmpty());

    // A second deck while one plays is not taken.
    DeckPage::mark(DeckPage::view(m_module.get()));
    const QUrl playing = DeckPage::view(m_module.get())->url();
    RoomcoreTesting::clearJournal();
    // Connected after the module: when the answer is seen here the module has had it.
    QSignalSpy answers(TeacherCloudPPTManager::instance(), &TeacherCloudPPTManager::onChangePPT);
    TeacherCloudPPTManager::instance()->setPPTUrl(QStringLiteral("qrc:/slides/other/index.html"),
                                                  QStringLiteral("Other"), kCloudDeck + 1, 0);
    QTRY_VERIFY(std::any_of(answers.cbegin(), answers.cend(), [](const QVariantList &answer) {
        return answer.at(1).toInt() == kCloudDeck + 1;
    }));
    QCOMPARE(DeckPage::view(m_module.get())->url(), playing);
    QVERIFY(DeckPage::read(DeckPage::view(m_module.get())).marked);
    QVERIFY(calls("TeacherCloudPPTManager", "setPageIndex").isEmpty());

    // The same deck named again: the module sends where it stands once more.
    TeacherCloudPPTManager::instance()->setPPTUrl(QString::fromLatin1(DeckPage::kDeckUrl),
                                                  QStringLiteral("Cloud deck"), kCloudDeck, 0);
    QTRY_COMPARE(calls("TeacherCloudPPTManager", "setPageIndex"), QList<QVariantList> { { 1 } });
    QCOMPARE(calls("TeacherCloudPPTManager", "setAnimationIndex"),
             (QList<QVariantList> { { 0, true } }));
    QVERIFY(DeckPage::read(DeckPage::view(m_module.get())).marked);
}

void TestPPTModuleCloud::restoredCloudDeckNamesItselfAndReturns()
{
    // Where the cloud deck stood when the teacher's client went away.
    TeacherCloudPPTManager *cloud = TeacherCloudPPTManager::instance();
    cloud->setPPTUrl(QString::fromLatin1(DeckPage::kDeckUrl), QStringLiteral("Restored"),
                     kCloudDeck, 0);
    cloud->setPageIndex(3);
    cloud->setAnimationIndex(2, true);
    QTRY_COMPARE(cloud->deckAnimationIndex(), 2);
    RoomcoreTesting::clearJournal();
    RoomStatusManager::instance()->setStatus(0, 7); // the cloud page is shown

    // Entering again: the slide canvas starts the cloud manager, which hands the deck over.
    m_canvas = std::make_unique<PPTCanvasController>(cloud, CanvasController::Side::Teacher);
    m_module = std::make_unique<PPTModule>(nullptr, true, m_canvas.get());
    QSignalSpy named(m_module.get(), &PPTModule::sigCloudName);
    m_module->resize(800, 500);
    ClassroomLayout::show(m_module.get());
    QVERIFY(!named.isEmpty() || named.wait(kWaitMs));
    QCOMPARE(named.first().first().toString(), QStringLiteral("Restored"));
    QCOMPARE(calls("TeacherCloudPPTManager", "clearPPTStatus").size(), 1);
    QCOMPARE(calls("TeacherCloudPPTManager", "setPPTUrl"),
             (QList<QVariantList> { { QString::fromLatin1(DeckPage::kDeckUrl),
                                      QStringLiteral("Restored"), kCloudDeck, 0 } }));
    QVERIFY(calls("TeacherPPTManager", "setPPTUrl").isEmpty());
    QVERIFY(DeckPage::waitInited(m_module.get()));
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_module.get()), 3, 2));
}

void TestPPTModuleCloud::studentFollowsTheCloudDeck()
{
    UserManager::instance()->setRole(0);
    UserManager::instance()->setUserId(QStringLiteral("s-1"));
    m_canvas = std::make_unique<PPTCanvasController>(StudentCloudPPTManager::instance(),
                                                     CanvasController::Side::Student);
    m_module = std::make_unique<PPTModule>(nullptr, true, m_canvas.get());
    m_module->resize(800, 500);
    ClassroomLayout::show(m_module.get());
    QVERIFY(!m_module->navigator());
    const auto teacherSays = [](const char *type, const QJsonObject &body) {
        RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("cloudppt"),
                                           QLatin1String(type), body);
    };
    teacherSays(
        "deck",
        { { "url", DeckPage::kDeckUrl }, { "name", "Cloud deck" }, { "resourceId", kCloudDeck } });
    QVERIFY(DeckPage::waitInited(m_module.get()));
    teacherSays("page", { { "page", 2 } });
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_module.get()), 2, 0));
    QCOMPARE(m_canvas->pageIndex(), 2);
    QCOMPARE(m_canvas->resourceId(), kCloudDeck);
    teacherSays("step", { { "step", 1 }, { "jump", false } });
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_module.get()), 2, 1));
    // A cloud deck is not the class's deck: the student's class deck stays as it was.
    QVERIFY(calls("ConfigManager", "setStudentPPTInfo").isEmpty());
    // The student's own player never speaks for the teacher.
    QVERIFY(calls("TeacherCloudPPTManager", "setPageIndex").isEmpty());
}

void TestPPTModuleCloud::notesFollowTheShownSlide()
{
    TeacherPPTManager *slides = TeacherPPTManager::instance();
    slides->setPPTSlideNote(kClassDeck, 0, QStringLiteral("Say hello first."));
    slides->setPPTSlideNote(kClassDeck, 1, QStringLiteral("Ask about halves."));
    m_canvas = std::make_unique<PPTCanvasController>(TeacherPPTManager::instance(),
                                                     CanvasController::Side::Teacher);
    m_module = std::make_unique<PPTModule>(nullptr, false, m_canvas.get());
    m_module->resize(800, 500);
    ClassroomLayout::show(m_module.get());
    RoomStatusManager::instance()->setStatus(0, 1);
    QVERIFY(DeckPage::waitInited(m_module.get()));
    auto *note = m_module->findChild<QPushButton *>(QStringLiteral("btn_note"));
    // The deck asks for its notes; Roomcore has some, so the button takes clicks.
    QCOMPARE(calls("TeacherPPTManager", "requestPPTNote"), QList<QVariantList> { { kClassDeck } });
    QTRY_VERIFY_WITH_TIMEOUT(note->isEnabled(), kWaitMs);

    note->click();
    QTRY_VERIFY(noteDialog() && noteDialog()->isVisible());
    QCOMPARE(noteText(), QStringLiteral("Say hello first."));

    // The next slide: the open notes show its note.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_module->findChild<QPushButton *>(QStringLiteral("next"))->isEnabled(), kWaitMs);
    m_module->onNextSlide();
    QVERIFY(DeckPage::waitFor(DeckPage::view(m_module.get()), 1, 0));
    QTRY_COMPARE_WITH_TIMEOUT(noteText(), QStringLiteral("Ask about halves."), kWaitMs);

    // Roomcore's word on another deck changes nothing; on this deck it is followed.
    QTRY_VERIFY_WITH_TIMEOUT(note->isEnabled(), kWaitMs);
    emit slides->sigReceivePPTNote(kClassDeck + 1, false);
    QVERIFY(note->isEnabled());
    emit slides->sigReceivePPTNote(kClassDeck, false);
    QVERIFY(!note->isEnabled());
    emit slides->sigReceivePPTNote(kClassDeck, true);
    QVERIFY(note->isEnabled());

    // A second click closes the notes.
    note->click();
    QVERIFY(!noteDialog()->isVisible());
}

QTEST_MAIN(TestPPTModuleCloud)
#include "tst_pptmodulecloud.moc"
