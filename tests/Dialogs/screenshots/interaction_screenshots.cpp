// Renders the teacher's web-page and interaction dialogs to PNG files named after the DPI
// factor of the run: the push-web dialog (choosing and pushed), the chess page's title, the
// interactive result of a choice question (from a local class server), and the quiz contest
// set-up with and without quizzes.
// Usage: interaction_screenshots <output folder>

#include "Dialogs/InteractiveResultDialog/interactiveresultdialog.h"
#include "Dialogs/PushSurfDialog/pushsurfdialog.h"
#include "Dialogs/PushWebDialog/pushwebdialog.h"
#include "Dialogs/PushWebDialog/selectcoursewaredialog.h"
#include "app/Controls/dpiutil.h"
#include "http/localhttpserver.h"
#include "roomcore/classroommodel.h"
#include "roomcore/configmodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/teacherinteractivemanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/zrnetworkmanager.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// The class server's answer for the result dialog. Its numbers agree with each other and should be
// changed together: the option counts 1 + 2 + 0 + 1 make the 4 who finished, and the 2 who chose
// option 1, the right answer, are s2 and s4 with a score of 100. The user ids are those that
// students() hands out.
const QByteArray kResult = R"({"code":200,"data":{
    "finishPersonNum":4,"onlinePersonTotal":6,"accuracyPersonNum":2,"questionType":0,
    "rightAnswer":1,
    "questionDetailLists":[
        {"serialNumber":0,"userId":"s2","score":100,"studentChoiceResult":1},
        {"serialNumber":1,"userId":"s1","score":0,"studentChoiceResult":0},
        {"serialNumber":2,"userId":"s4","score":100,"studentChoiceResult":1},
        {"serialNumber":3,"userId":"s3","score":0,"studentChoiceResult":3}],
    "questionInfoList":[{"options":0,"personNum":1},{"options":1,"personNum":2},
                        {"options":2,"personNum":0},{"options":3,"personNum":1}]}})";

// Lets six members join by messages, as they would in a class. i is raised before use, so the ids
// run from s1 for 李明 to s6 for Cy, and s1 to s4 are the ones kResult has answers for.
void students()
{
    // Makes sure the member manager is there before the first join message, which it could not
    // take in otherwise.
    MemberManagerBase::current();
    const char *names[] = { "李明", "Ada", "王小红", "Bo", "陈静", "Cy" };
    int i = 0;
    for (const char *name : names) {
        const QString id = QStringLiteral("s%1").arg(++i);
        RoomcoreTesting::receiveFromMember(
            id, QStringLiteral("member"), QStringLiteral("join"),
            { { "userId", id }, { "nickname", QString::fromUtf8(name) }, { "role", 0 } });
    }
}

} // namespace

// Prepares the shared room, the members, a local server and the classroom model, and then
// photographs each dialog in a block of its own, so that one is destroyed before the next block
// begins. The model and the server time are shared by the blocks: the result block moves the clock
// on and the last one empties the quiz list. Failed waits are noted in the camera and show in the
// exit code.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    if (!folder)
        return 1;
    ScreenshotSetup::installApplicationStyle(app);
    ScreenshotSetup::installTranslations(app);

    RoomcoreTesting::resetRoom();
    UserManager::instance()->setUserId(QStringLiteral("t1"));
    UserManager::instance()->setRole(1);
    // Fixes the server clock, so that times taken from it do not depend on when the program runs.
    // The result block moves it on from here.
    RoomcoreTesting::setServerTime(1700000000000);
    students();
    LocalHttpServer server;
    if (!server.start())
        return 1;
    // Points requests at the local server before the first dialog is built, so that none of them
    // asks another host.
    DataCenter::instance()->getConfigModel()->host = server.url(QString());
    server.serve(QStringLiteral("/pc/teacher/getInteractInfo"), kResult);
    // Leaves such a request pending for the rest of the run; abortAll at the end of main stops
    // what is still open.
    server.neverAnswer(QStringLiteral("/resource/local/info"));
    auto model = DataCenter::instance()->getClassroomModel();
    model->liveId = 10001;
    model->lessonId = 4001;
    model->pushPages
        = { { QStringLiteral("https://chess-h5.tarvinclass.net/interactive/chess?level=2"),
              QStringLiteral("国际象棋：开局") },
            { QStringLiteral("https://www.tarvinclass.com/reading/fractions"),
              QStringLiteral("Reading: fractions") },
            { QStringLiteral("https://www.tarvinclass.com/maths/shapes"),
              QStringLiteral("Shapes") } };
    model->chessUrl = QStringLiteral("https://chess-h5.tarvinclass.net/#/interactive/chess?m=1");
    model->quizList = { { QStringLiteral("分数练习"), 7 },
                        { QStringLiteral("Warm-up"), 8 },
                        { QStringLiteral("Geometry"), 9 } };

    ScreenshotCamera camera(*folder, ScreenshotCamera::Backdrop::Checkered);

    {
        PushWebDialog choose(nullptr, true);
        // The dialog lives on the stack. With this attribute set, closing it would make Qt delete
        // an object that the end of the block destroys as well. The same holds for each dialog
        // below.
        choose.setAttribute(Qt::WA_DeleteOnClose, false);
        camera.shoot(&choose, QStringLiteral("PushWebDialog"));
        // The push is dated 3725 seconds back, which is 1 hour, 2 minutes and 5 seconds. It counts
        // from the computer's clock and not from the server time set above.
        choose.restorePush(QStringLiteral("https://www.tarvinclass.com/reading/fractions"),
                           QStringLiteral("Reading: fractions"),
                           QDateTime::currentSecsSinceEpoch() - 3725);
        // Slightly more than a second, so that a display renewed once a second has been renewed
        // before the picture.
        QTest::qWait(1100);
        camera.shoot(&choose, QStringLiteral("PushWebDialog_pushed"));
    }
    {
        // An address that is no link: the box that says so, over the dialog.
        PushWebDialog choose(nullptr, true);
        choose.setAttribute(Qt::WA_DeleteOnClose, false);
        choose.show();
        if (!QTest::qWaitForWindowExposed(&choose))
            camera.fail();
        choose.findChild<QLineEdit *>(QStringLiteral("url"))->setText(QStringLiteral("no link"));
        // Queued before the click below, because click() does not return while the modal box is
        // open; the box's own event loop runs this.
        QTimer::singleShot(0, &choose, [&camera] {
            if (!QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, 5000)) {
                camera.fail();
                return;
            }
            QWidget *box = QApplication::activeModalWidget();
            camera.shootShown(box, QStringLiteral("PushWebDialog_invalid_address"));
            // Closing the box lets click() return, after which the dialog under it can be
            // destroyed.
            box->close();
        });
        choose.findChild<QPushButton *>(QStringLiteral("btnPreview"))->click();
    }
    {
        SelectCoursewareDialog chess(nullptr);
        chess.setAttribute(Qt::WA_DeleteOnClose, false);
        camera.shoot(&chess, QStringLiteral("SelectCoursewareDialog"));
    }
    {
        TeacherInteractiveManager::instance()->setUrl(QStringLiteral("https://q/1"), 6,
                                                      QStringLiteral("i1"), QStringLiteral("q1"));
        // Moves the clock on by 4,503,000 ms, or 1 hour, 15 minutes and 3 seconds. It comes after
        // setUrl, so that the question was set that long ago when the dialog opens.
        RoomcoreTesting::advanceServerTime(75 * 60000 + 3000);
        InteractiveResultDialog result(nullptr);
        result.setAttribute(Qt::WA_DeleteOnClose, false);
        result.show();
        auto *table = result.findChild<QTableWidget *>(QStringLiteral("detail_list"));
        // Waits for a row for each of the six members who joined, although the server's answer
        // gives details for four only.
        if (!QTest::qWaitFor([table] { return table->rowCount() == 6; }, 10000))
            camera.fail();
        // Called by hand so that the time shown is current and does not hang on the next tick.
        result.updateClock();
        camera.shoot(&result, QStringLiteral("InteractiveResultDialog"));
        result.hide();
    }
    {
        PushSurfDialog surf(nullptr);
        surf.setAttribute(Qt::WA_DeleteOnClose, false);
        camera.shoot(&surf, QStringLiteral("PushSurfDialog"));
        // Empties the shared list before the second dialog is built; no picture after this one
        // needs the quizzes.
        model->quizList.clear();
        PushSurfDialog empty(nullptr);
        empty.setAttribute(Qt::WA_DeleteOnClose, false);
        camera.shoot(&empty, QStringLiteral("PushSurfDialog_noquiz"));
    }
    // Ends the requests still under way, such as one the server was told never to answer, while
    // the local server still exists.
    ZRNetworkManager::instance()->abortAll();
    return camera.ok() ? 0 : 1;
}
