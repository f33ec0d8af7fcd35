// The cloud-disk dialog with a page of our own in a real web engine: the page's two calls
// on the bridge, and the question before closing during an upload.

#include "Dialogs/CloudDiskDialog/clouddiskdialog.h"

#include "BaseWidgets/dwebpagepolicy.h"
#include "BaseWidgets/dwebengineview.h"
#include "Canvas/canvasconfig.h"
#include "Forms/Board/CenterLayer/boardtabwidget.h"
#include "Forms/Board/board.h"
#include "Dialogs/CloudDiskDialog/clouddiskjsbridge.h"
#include "../../Forms/ClassRoom/modalanswerer.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/datacenter.h"
#include "roomcore/localclassaccess.h"
#include "roomcore/localclassserver.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/usermanager.h"
#include "utilcore/pathutil.h"

#include "widgets/classroomlayout.h"
#include "widgets/toasts.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace {

// An upper limit in milliseconds for steps that go through the web engine, which can be slow to
// start. The waits end as soon as their condition holds.
constexpr int kWaitMs = 30000;

// The page reports an upload when asked through its address ("#uploading") and keeps
// the bridge for the test to call.
const char kCloudPage[] = R"(<html><head><title>cloud</title></head><body><p>cloud</p>
<script>
window.addEventListener('load', function () {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    window.bridge = channel.objects.bridge;
    if (location.hash === '#uploading')
      window.bridge.cloudStateChange({ uploadState: true });
    document.title = 'connected';
  });
});
</script></body></html>)";

// The test setting that points the dialog at a page.
void setCloudUrl(const QString &address)
{
    // The folder may not exist yet on a first run, and opening a file for writing does not create
    // it. Truncating below makes each call replace the address of the one before.
    QDir().mkpath(PathUtil::getClassAppDataDir());
    QFile config(QDir(PathUtil::getClassAppDataDir()).filePath(QStringLiteral("testconfig.ini")));
    QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.write("cloudUrl=" + address.toUtf8() + "\n");
}

// The class material as the embedded room's server hands it out.
QString materialFolder()
{
    // The tests need TARVIN_SOURCE_DIR to name the source tree; when it is unset, the path is
    // looked up from the working directory.
    return QDir(qEnvironmentVariable("TARVIN_SOURCE_DIR"))
        .filePath(QStringLiteral("resources/classmaterial"));
}

// Searches by class through all descendants and gives null when the dialog holds no such view,
// which waitForPage() relies on.
DWebEngineView *viewOf(QWidget *dialog)
{
    return dialog->findChild<DWebEngineView *>();
}

// Lets a test call the bridge directly in place of the page, so that it need not wait for the page
// to load.
CloudDiskJsBridge *bridgeOf(QWidget *dialog)
{
    return dialog->findChild<CloudDiskJsBridge *>();
}

// The page's script sets this title after it has stored window.bridge, so a true result means that
// script run in the page can call the bridge. False means that there is no view or that the time
// ran out.
bool waitForPage(QWidget *dialog)
{
    DWebEngineView *view = viewOf(dialog);
    return view
        && QTest::qWaitFor([view] { return view->title() == QLatin1String("connected"); }, kWaitMs);
}

} // namespace

// The tests run at three depths: the bridge alone with messages made here, the dialog with the
// small page above, and a whole board in a classroom window. What they share is the page's path
// and the program-wide managers, which init() sets back before each run.
class TestCloudDiskDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QTest calls init() and cleanup() around each data row as well, so a row starts from a reset
    // room and the usual page address.
    void init();
    void cleanup();

    void stateChangesFromThePage_data();
    void stateChangesFromThePage();
    void openRequestsFromThePage_data();
    void openRequestsFromThePage();
    void pageOpensAFileOnTheBoard();
    void pageUploadsThenClosesTheDialog();
    void closingAsksDuringAnUpload_data();
    void closingAsksDuringAnUpload();
    void pageClosesTheDialogWhileAsking();
    void boardOpensOneCloudDiskOverTheClassroom();
    void fileFromTheCloudDiskOpensOnTheBoard_data();
    void fileFromTheCloudDiskOpensOnTheBoard();
    void theRoomNamesTheCloudDisk();
    void theClassMaterialsDiskOpensItsDeckOnTheBoard();

private:
    // The folder goes away with the test object, so the page stays on disk for as long as the
    // tests run.
    QTemporaryDir m_dir;
    QString m_page;
};

void TestCloudDiskDialog::initTestCase()
{
    DpiUtil::init();
    // Checked first, because both the page's path and the folder given to the navigation filter
    // come from it.
    QVERIFY(m_dir.isValid());
    QFile page(m_dir.filePath(QStringLiteral("cloud.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    // The text is sure to be on disk once the local QFile closes at the end of this function,
    // which is before a test loads the page.
    page.write(kCloudPage);
    m_page = page.fileName();
    // The test's folder is a local pages' folder, as the program's slides folder is.
    DWebNavigationFilter localPages;
    localPages.setLocalFolders({ m_dir.path() });
    DWebPagePolicy::setDefaultNavigationFilter(localPages);
}

void TestCloudDiskDialog::init()
{
    RoomcoreTesting::resetRoom();
    // Also undoes the address that an earlier test wrote, such as the one ending in #uploading.
    setCloudUrl(QUrl::fromLocalFile(m_page).toString());
}

// A failed check returns from its test at once and can leave a parentless dialog behind. Deleting
// it here keeps it out of the next test, where boardOpensOneCloudDiskOverTheClassroom() counts the
// dialogs of the whole program.
void TestCloudDiskDialog::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<CloudDiskDialog *>(widget))
            delete widget;
    }
}

void TestCloudDiskDialog::stateChangesFromThePage_data()
{
    QTest::addColumn<QVariant>("message");
    // A list rather than a bool, so that an empty one can stand for no signal at all, which
    // differs from a reported false.
    QTest::addColumn<QList<bool>>("reported");

    const auto object = [](const QVariant &state) {
        return QVariant(QVariantMap { { QStringLiteral("uploadState"), state } });
    };
    QTest::newRow("upload starts") << object(true) << QList<bool> { true };
    QTest::newRow("upload ends") << object(false) << QList<bool> { false };
    QTest::newRow("as JSON object")
        << QVariant(QJsonObject { { QStringLiteral("uploadState"), true } })
        << QList<bool> { true };
    // The same state may come as a map, a JSON object or JSON text, and each form must give one
    // report.
    QTest::newRow("as JSON text") << QVariant(QStringLiteral(R"({"uploadState":true})"))
                                  << QList<bool> { true };
    QTest::newRow("other keys only")
        << QVariant(QVariantMap { { QStringLiteral("progress"), 50 } }) << QList<bool> {};
    QTest::newRow("a number") << QVariant(42) << QList<bool> {};
    QTest::newRow("text that is no object")
        << QVariant(QStringLiteral("uploading")) << QList<bool> {};
    // QVariant turns the text "yes" into true with toBool(), so a plain conversion would report an
    // upload here. The row demands a real bool.
    QTest::newRow("state neither true nor false")
        << object(QStringLiteral("yes")) << QList<bool> {};
    QTest::newRow("no value") << QVariant() << QList<bool> {};
}

void TestCloudDiskDialog::stateChangesFromThePage()
{
    QFETCH(QVariant, message);
    QFETCH(QList<bool>, reported);
    // No page is loaded; the view serves as the bridge's parent and deletes it at the end of the
    // test.
    DWebEngineView view(true);
    auto *bridge = new CloudDiskJsBridge(&view);
    QSignalSpy changes(bridge, &CloudDiskJsBridge::sigCloudStateChange);
    QSignalSpy closes(bridge, &CloudDiskJsBridge::closeCloudDlgSig);
    bridge->cloudStateChange(message);
    QList<bool> seen;
    // Each spy entry is the argument list of one signal, and its first argument is the upload
    // state.
    for (const QList<QVariant> &change : changes)
        seen << change.first().toBool();
    QCOMPARE(seen, reported);
    // A state message, well formed or not, must never ask the dialog to close.
    QCOMPARE(closes.size(), 0);
}

void TestCloudDiskDialog::openRequestsFromThePage_data()
{
    QTest::addColumn<QVariant>("message");
    QTest::addColumn<QString>("opened"); // "name|url|id|openWay" handed to Roomcore, or ""

    // Starts from a complete request and lays the given fields over it. An invalid QVariant takes
    // its key out: { "openWay", QVariant() } leaves name, url and id, while { "id", 0 } changes
    // 120 to 0.
    const auto request = [](const QVariantMap &fields) {
        QVariantMap object { { QStringLiteral("name"), QStringLiteral("Atoms") },
                             { QStringLiteral("url"), QStringLiteral("https://pan/a.pptx") },
                             { QStringLiteral("id"), 120 },
                             { QStringLiteral("openWay"), 0 } };
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            if (it.value().isValid())
                object.insert(it.key(), it.value());
            else
                object.remove(it.key());
        }
        return QVariant(object);
    };
    QTest::newRow("a deck") << request({}) << "Atoms|https://pan/a.pptx|120|0";
    // Zero is a proper value for both numbers, so a check that takes 0 for a missing field would
    // fail this row.
    QTest::newRow("id 0 and openWay 0")
        << request({ { "id", 0 } }) << "Atoms|https://pan/a.pptx|0|0";
    QTest::newRow("another way to open")
        << request({ { "openWay", 2 } }) << "Atoms|https://pan/a.pptx|120|2";
    QTest::newRow("as JSON text") << QVariant(QStringLiteral(
        "{\"name\":\"B\",\"url\":\"http://pan/b.pdf\",\"id\":7,"
        "\"openWay\":1}")) << "B|http://pan/b.pdf|7|1";
    QTest::newRow("no openWay") << request({ { "openWay", QVariant() } }) << "";
    QTest::newRow("no id") << request({ { "id", QVariant() } }) << "";
    // QVariant::fromValue(nullptr) is a valid variant, so request() keeps the key with a null
    // value. That makes this row differ from the one before, where the key is gone.
    QTest::newRow("null id") << request({ { "id", QVariant::fromValue(nullptr) } }) << "";
    // The text "120" could be converted to a number, yet the request must be refused: an id has to
    // arrive as a number.
    QTest::newRow("id as text") << request({ { "id", "120" } }) << "";
    QTest::newRow("empty name") << request({ { "name", "" } }) << "";
    QTest::newRow("no address") << request({ { "url", QVariant() } }) << "";
    // Addresses with http and https are accepted in the rows above; this row and the next check
    // that other schemes are turned away.
    QTest::newRow("a file address") << request({ { "url", "file:///etc/passwd" } }) << "";
    QTest::newRow("a script address") << request({ { "url", "javascript:alert(1)" } }) << "";
    QTest::newRow("not an object") << QVariant(42) << "";
}

void TestCloudDiskDialog::openRequestsFromThePage()
{
    QFETCH(QVariant, message);
    QFETCH(QString, opened);
    UserManager::instance()->setRole(1);
    DWebEngineView view(true);
    auto *bridge = new CloudDiskJsBridge(&view);
    // Watches the manager's signal beside the journal read below, so a refused request must leave
    // neither a recorded call nor a signal.
    QSignalSpy asked(TeacherCloudPPTManager::instance(), &TeacherCloudPPTManager::sigOpenCloudFile);
    bridge->openCloudFile(message);
    QStringList seen;
    for (const RoomJournal::Entry &entry : RoomcoreTesting::calls(
             QStringLiteral("TeacherCloudPPTManager"), QStringLiteral("openCloudFile"))) {
        QStringList fields;
        for (const QVariant &arg : entry.args)
            fields << arg.toString();
        seen << fields.join(QLatin1Char('|'));
    }
    QCOMPARE(seen, opened.isEmpty() ? QStringList() : QStringList { opened });
    QCOMPARE(asked.size(), opened.isEmpty() ? 0 : 1);
}

// Takes the full way from script in the page over the web channel to the manager, where
// openRequestsFromThePage() calls the bridge directly.
void TestCloudDiskDialog::pageOpensAFileOnTheBoard()
{
    UserManager::instance()->setRole(1);
    QPointer<CloudDiskDialog> dialog = new CloudDiskDialog;
    dialog->show();
    // Until the page is connected window.bridge is undefined, and the script below would fail
    // inside the page.
    QVERIFY(waitForPage(dialog));
    QSignalSpy asked(TeacherCloudPPTManager::instance(), &TeacherCloudPPTManager::sigOpenCloudFile);
    viewOf(dialog)->runJavaScript(QStringLiteral(
        "window.bridge.openCloudFile({name: 'Atoms', url: 'https://pan/a.pptx', id: 120, "
        "openWay: 0});"));
    // runJavaScript() returns before the script has run, and the call comes back through the event
    // loop. The signal can therefore not arrive before this wait begins.
    QVERIFY(asked.wait(kWaitMs));
    QCOMPARE(asked.first(), (QVariantList { 120, 0 }));
    // The file is looked up by the manager's current index and not by its id 120.
    const int index = TeacherCloudPPTManager::instance()->getCurrentCloudIndex();
    QCOMPARE(TeacherCloudPPTManager::instance()->getCloudInfo(index).name, QStringLiteral("Atoms"));
}

void TestCloudDiskDialog::pageUploadsThenClosesTheDialog()
{
    // The part after # makes the page report an upload as soon as it is connected. It is written
    // before the dialog is made, in place of the address from init().
    setCloudUrl(QUrl::fromLocalFile(m_page).toString() + QStringLiteral("#uploading"));
    QPointer<CloudDiskDialog> dialog = new CloudDiskDialog;
    dialog->show();
    CloudDiskJsBridge *bridge = bridgeOf(dialog);
    QVERIFY(bridge);
    // Attached before the page is waited for, because the page sends its report without being
    // asked.
    QSignalSpy changes(bridge, &CloudDiskJsBridge::sigCloudStateChange);
    QVERIFY(waitForPage(dialog));
    // The page sends the report before it sets its title, so the signal may already be counted
    // here. A wait alone would look for another one and time out.
    QVERIFY(changes.size() == 1 || changes.wait(kWaitMs));
    QCOMPARE(changes.first().first().toBool(), true);
    // The page named in the test setting is the one shown.
    QCOMPARE(viewOf(dialog)->url().toLocalFile(), m_page);

    // During the upload the close button asks; continuing keeps the dialog.
    ModalAnswerer answerer;
    // The cloud-disk dialog is itself on show, so it is left out and just the question is
    // answered. This is set up ahead of the click, since the check right after the click expects
    // the answer to have been given.
    answerer.ignore(QStringLiteral("CloudDiskDialog"));
    answerer.answer(QStringLiteral("ConfirmDialog"), QStringLiteral("m_ok"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_close")),
                      Qt::LeftButton);
    QVERIFY(answerer.isDone());
    QCOMPARE(answerer.seen(), QStringList { QStringLiteral("ConfirmDialog") });
    QVERIFY(dialog && dialog->isVisible());

    // The page's own close request closes at once, without a question.
    viewOf(dialog)->runJavaScript(QStringLiteral("window.bridge.closeCloudDialog();"));
    // The QPointer turns null when the dialog is deleted, so this waits for the deletion and not
    // merely for a hidden window.
    QVERIFY(QTest::qWaitFor([&] { return dialog.isNull(); }, kWaitMs));
    // The list still holds the single question from the close button, which proves that the page's
    // request asked nothing.
    QCOMPARE(answerer.seen(), QStringList { QStringLiteral("ConfirmDialog") });
}

void TestCloudDiskDialog::closingAsksDuringAnUpload_data()
{
    QTest::addColumn<bool>("uploading");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<QString>("answer"); // the button of the question, if one is asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("staysOpen");

    QTest::newRow("idle") << false << false << QString() << false << false;
    QTest::newRow("idle, Escape") << false << true << QString() << false << false;
    QTest::newRow("uploading, continue") << true << false << QStringLiteral("m_ok") << true << true;
    QTest::newRow("uploading, cancel")
        << true << false << QStringLiteral("m_cancel") << true << false;
    // Closing the question counts like cancelling it: the dialog goes away. Of the three buttons,
    // just m_ok, which continues the upload, keeps it open.
    QTest::newRow("uploading, question closed")
        << true << false << QStringLiteral("m_close") << true << false;
    QTest::newRow("uploading, Escape, continue")
        << true << true << QStringLiteral("m_ok") << true << true;
}

void TestCloudDiskDialog::closingAsksDuringAnUpload()
{
    QFETCH(bool, uploading);
    QFETCH(bool, byEscape);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(bool, staysOpen);

    QPointer<CloudDiskDialog> dialog = new CloudDiskDialog;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Sets the upload state through the bridge itself, so the test depends on the dialog being
    // shown and not on its page having loaded.
    bridgeOf(dialog)->cloudStateChange(
        QVariantMap { { QStringLiteral("uploadState"), uploading } });

    ModalAnswerer answerer;
    answerer.ignore(QStringLiteral("CloudDiskDialog"));
    // The idle rows register no answer, since no question may come up in them.
    if (!answer.isEmpty())
        answerer.answer(QStringLiteral("ConfirmDialog"), answer);
    // Escape and the close button are two separate ways out of the dialog, and both must lead to
    // the question while an upload runs.
    if (byEscape)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_close")),
                          Qt::LeftButton);

    // Compares the whole list, so a question asked twice fails as much as one that is missing.
    QCOMPARE(answerer.seen(),
             asked ? QStringList { QStringLiteral("ConfirmDialog") } : QStringList {});
    if (staysOpen) {
        // A close that is put off to the event loop would not show yet, so the loop runs for a
        // moment before the dialog is taken to have stayed.
        QTest::qWait(100);
        QVERIFY(dialog && dialog->isVisible());
    } else {
        QVERIFY(QTest::qWaitFor([&] { return dialog.isNull(); }, kWaitMs));
    }
}

// The hard case of closing: the page asks to close while the question opened by the close button
// is still up. The dialog must go without an answer and take the question with it.
void TestCloudDiskDialog::pageClosesTheDialogWhileAsking()
{
    QPointer<CloudDiskDialog> dialog = new CloudDiskDialog;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    CloudDiskJsBridge *bridge = bridgeOf(dialog);
    bridge->cloudStateChange(QVariantMap { { QStringLiteral("uploadState"), true } });

    ModalAnswerer answerer;
    answerer.ignore(QStringLiteral("CloudDiskDialog"));
    // Runs the request while the question is shown, which is before the handling of the click
    // below has come to its end.
    answerer.whileShown(QStringLiteral("ConfirmDialog"), [bridge] { bridge->closeCloudDialog(); });
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_close")),
                      Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return dialog.isNull(); }, kWaitMs));
    QCOMPARE(answerer.seen(), QStringList { QStringLiteral("ConfirmDialog") });
    // A question that still exists but is hidden passes; one that remains visible would have lost
    // the dialog it belongs to.
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(widget->objectName() != QLatin1String("ConfirmDialog") || !widget->isVisible(),
                 "the question outlived its dialog");
}

void TestCloudDiskDialog::boardOpensOneCloudDiskOverTheClassroom()
{
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    DataCenter::instance()->setClassroomModel(model);
    // The layout is told that building starts before the classroom widget exists, and
    // ClassroomLayout::show() follows once the board is in it and the size is set.
    ClassroomLayout::building();
    auto classroom = std::make_unique<QWidget>();
    classroom->setObjectName(QStringLiteral("ClassRoomWidget"));
    // The classroom widget is the parent and owns the board, so resetting the unique_ptr deletes
    // both.
    auto *board = new Board(classroom.get(), nullptr);
    classroom->resize(800, 600);
    QVERIFY(ClassroomLayout::show(classroom.get()));

    // Looks through all top-level windows and not just the classroom's children, so a second
    // dialog with another parent would be found too.
    const auto cloudDisks = [] {
        QList<CloudDiskDialog *> found;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<CloudDiskDialog *>(widget))
                found << dialog;
        }
        return found;
    };

    board->openCloudDisk();
    const QList<CloudDiskDialog *> opened = cloudDisks();
    QCOMPARE(opened.size(), 1);
    QPointer<CloudDiskDialog> dialog = opened.first();
    QCOMPARE(dialog->parentWidget(), classroom.get());
    QVERIFY(dialog->isVisible());

    // Asked again, with the dialog hidden behind: the same dialog comes back.
    dialog->hide();
    board->openCloudDisk();
    // Compares the pointers, so a dialog deleted and made anew at another address would fail even
    // though the number is still one.
    QCOMPARE(cloudDisks(), opened);
    QVERIFY(dialog->isVisible());

    // The dialog is a child of the classroom window and must be deleted with it.
    classroom.reset();
    QVERIFY(dialog.isNull());
}

void TestCloudDiskDialog::fileFromTheCloudDiskOpensOnTheBoard_data()
{
    QTest::addColumn<int>("openWay");
    QTest::addColumn<bool>("opened");
    QTest::newRow("a deck") << 0 << true;
    // The request itself is well formed and passes the bridge; it is the kind of file that must be
    // refused, with a message to the user and without a tab.
    QTest::newRow("a kind this client cannot show") << 1 << false;
}

void TestCloudDiskDialog::fileFromTheCloudDiskOpensOnTheBoard()
{
    QFETCH(int, openWay);
    QFETCH(bool, opened);
    // The role and the room's model are set before the board is built, so they are in place when
    // it first reads them.
    UserManager::instance()->setRole(1);
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    model->cloudPPT = true;
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();
    auto classroom = std::make_unique<QWidget>();
    classroom->setObjectName(QStringLiteral("ClassRoomWidget"));
    auto *board = new Board(classroom.get(), nullptr);
    classroom->resize(800, 600);
    QVERIFY(ClassroomLayout::show(classroom.get()));
    auto *tabs = board->findChild<BoardTabWidget *>();
    QVERIFY(tabs);

    board->openCloudDisk();
    QPointer<CloudDiskDialog> dialog = classroom->findChild<CloudDiskDialog *>();
    QVERIFY(dialog);
    // The script below needs window.bridge, which is there only once the page has connected.
    QVERIFY(waitForPage(dialog));
    viewOf(dialog)->runJavaScript(
        QStringLiteral("window.bridge.openCloudFile({name: 'Atoms', url: "
                       "'https://pan.example/a.pptx', id: 120, openWay: %1});")
            .arg(openWay));
    if (opened) {
        // The tab's id 100 is not the file's id 120. It is the number by which the manager keeps
        // the file, as the getCloudInfo(100) check in the last test shows.
        QTRY_VERIFY_WITH_TIMEOUT(tabs->hasTab(100), kWaitMs);
        QCOMPARE(tabs->currentTabId(), 100);
        QCOMPARE(tabs->tabTitle(100), QStringLiteral("Atoms"));
    } else {
        // Waiting for the message first gives the request time to arrive; checked at once, the
        // missing tab would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(Toasts::texts().contains(QStringLiteral(
                                     "unsupport cloud file,please update your client version")),
                                 kWaitMs);
        QVERIFY(!tabs->hasTab(100));
    }
    classroom.reset();
}

// Without a test setting the dialog shows the cloud disk the room names.
void TestCloudDiskDialog::theRoomNamesTheCloudDisk()
{
    // Replaces the address from init(), which would otherwise point the dialog at the page without
    // the room's model being needed.
    setCloudUrl(QString());
    UserManager::instance()->setRole(1);
    auto model = std::make_shared<ClassroomModel>();
    model->cloudDiskEnabled = true;
    model->cloudDiskUrl = QUrl::fromLocalFile(m_page).toString();
    DataCenter::instance()->setClassroomModel(model);
    QPointer<CloudDiskDialog> dialog = new CloudDiskDialog;
    dialog->show();
    // The model is now the one place that names the page, so its title can appear only if the
    // dialog took the address from there.
    QVERIFY(waitForPage(dialog));
}

// The class material's own cloud disk, from the embedded room's class server: its row for
// the class's deck opens the deck, as the server keeps it unpacked, on the teacher's board.
void TestCloudDiskDialog::theClassMaterialsDiskOpensItsDeckOnTheBoard()
{
    // Declared first and so destroyed last: the server outlives the classroom window and the web
    // view that loads from it.
    LocalClassServer server(materialFolder());
    QVERIFY(server.start());
    // The web views carry the run's key to the server, as the program sets them up.
    DWebPagePolicy::setOwnServerHeaders([](const QUrl &url) {
        // Called with the address of a request. When keyFor() has no key for it the list stays
        // empty, so the key is not sent along with that request.
        DWebPagePolicy::Headers headers;
        const QByteArray key = LocalClassAccess::keyFor(url);
        if (!key.isEmpty())
            headers.append({ QByteArray(LocalClassAccess::kHeader), key });
        return headers;
    });
    // The header function is set for the whole program, and a failed check returns early. The
    // guard takes it back on every way out, before the server is destroyed.
    const auto noHeaders = qScopeGuard([] { DWebPagePolicy::setOwnServerHeaders(nullptr); });
    setCloudUrl(QString());
    UserManager::instance()->setRole(1);
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    model->cloudDiskEnabled = true;
    model->cloudPPT = true;
    // Built from the address of the running server, so it is read after start() has succeeded.
    model->cloudDiskUrl
        = server.baseUrl() + QStringLiteral("/classmaterial/web/clouddisk/index.html");
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();
    auto classroom = std::make_unique<QWidget>();
    classroom->setObjectName(QStringLiteral("ClassRoomWidget"));
    auto *board = new Board(classroom.get(), nullptr);
    classroom->resize(800, 600);
    QVERIFY(ClassroomLayout::show(classroom.get()));
    auto *tabs = board->findChild<BoardTabWidget *>();
    QVERIFY(tabs);

    board->openCloudDisk();
    QPointer<CloudDiskDialog> dialog = classroom->findChild<CloudDiskDialog *>();
    QVERIFY(dialog);
    // The row is clicked until the page has its bridge (a click before tells to wait).
    QVERIFY(QTest::qWaitFor(
        [&] {
            // The click takes effect later, through the page and the event loop, so the tab is
            // found on a following pass. Until then each pass clicks again.
            if (tabs->hasTab(100))
                return true;
            // The list may not be filled yet, hence the test for a missing row; otherwise the
            // first file row is clicked.
            viewOf(dialog)->runJavaScript(QStringLiteral(
                "var row = document.querySelector('li.file'); if (row) row.click();"));
            return false;
        },
        kWaitMs));
    QCOMPARE(tabs->currentTabId(), 100);
    QCOMPARE(tabs->tabTitle(100), QStringLiteral("Fractions"));
    // The address is that of the unpacked deck's index page on this server and not of a deck file
    // to download.
    QCOMPARE(TeacherCloudPPTManager::instance()->getCloudInfo(100).url,
             server.baseUrl() + QStringLiteral("/classmaterial/deck/index.html"));
    // Takes the web view down while the server and the header function are still in place.
    classroom.reset();
}

// Written out in place of QTEST_MAIN because Qt wants this attribute set before the application
// object exists, and the web engine needs the shared contexts. The result of qExec() becomes the
// exit code, so a failed test makes the program fail.
int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestCloudDiskDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clouddiskdialog.moc"
