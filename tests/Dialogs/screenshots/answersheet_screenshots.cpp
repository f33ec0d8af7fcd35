// Renders the answer-sheet windows to PNG files named after the DPI factor of the run:
// the teacher's setup and live results, the student's panel and the result dialogs.
// Usage: answersheet_screenshots <output folder>

#include "Dialogs/AnswerSheetDialog/answersheetdialog.h"
#include "Dialogs/AnswerSheetDialog/answersheetresultdialog.h"
#include "Dialogs/AnswerSheetDialog/studentansersheetwidget.h"
#include "Dialogs/AnswerSheetDialog/studentanswersheetresultdialog.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/pushanswersheetmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {

// Poses one window after another in a made-up teacher's room and has ScreenshotCamera save each
// pose under its own name. Style, translations, user, server time and members are set up before
// the first window is built, so they apply to all the pictures. Windows are brought into their
// state by clicking their buttons or calling their methods directly, and the exit code tells
// whether the pictures succeeded.
void students()
{
    MemberManagerBase::current(); // listening before the members speak
    const char *names[] = { "李明", "Ada", "王小红", "Bo", "陈静" };
    int i = 0;
    for (const char *name : names) {
        // The ids run from s1 to s5 in the order of the names; the results below refer to members
        // by them.
        const QString id = QStringLiteral("s%1").arg(++i);
        RoomcoreTesting::receiveFromMember(
            id, QStringLiteral("member"), QStringLiteral("join"),
            { { "userId", id }, { "nickname", QString::fromUtf8(name) }, { "role", 0 } });
    }
}

// Does nothing when no push button has that name, so the picture then shows the state as it was.
void click(QWidget *root, const QString &name)
{
    if (auto *button = root->findChild<QPushButton *>(name))
        QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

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
    UserManager::instance()->setTeacherId(QStringLiteral("t1"));
    UserManager::instance()->setRole(1);
    RoomcoreTesting::setServerTime(1700000000000);
    students();

    ScreenshotCamera camera(*folder, ScreenshotCamera::Backdrop::Checkered);

    auto *setup = new AnswerSheetDialog(nullptr);
    // This dialog is photographed twice and deleted by hand, so closing it must not delete it. The
    // dialogs on the stack below need the same setting, as they are destroyed at the end of
    // main().
    setup->setAttribute(Qt::WA_DeleteOnClose, false);
    click(setup, QStringLiteral("increase"));
    click(setup, QStringLiteral("option_B"));
    click(setup, QStringLiteral("option_D"));
    camera.shoot(setup, QStringLiteral("AnswerSheetDialog"));
    for (int i = 0; i < 6; ++i)
        click(setup, QStringLiteral("increase"));
    camera.shoot(setup, QStringLiteral("AnswerSheetDialog_limit"));
    delete setup;

    const QVector<QString> options { "A", "B", "C", "D", "E" };
    // The answers are zero-based indexes into the options: 1 and 3 mean B and D.
    PushAnswerSheetManager::instance()->setAnswerSheet(options, { 1, 3 }, 5);
    QTest::qWait(20);
    // 65 minutes and 7 seconds, 3907000 ms, so that the time shown runs past an hour.
    RoomcoreTesting::advanceServerTime(65 * 60000 + 7000);
    AnswerSheetResultDialog results(options, { 1, 3 }, 5);
    results.setAttribute(Qt::WA_DeleteOnClose, false);
    // s1 gives the right answers in reverse order, s2 only one of them and s4 both in order; s3
    // and s5 have not answered.
    results.insertStudentAnswer(QStringLiteral("s1"), QString(), { 3, 1 });
    results.insertStudentAnswer(QStringLiteral("s2"), QString(), { 1 });
    results.insertStudentAnswer(QStringLiteral("s4"), QString(), { 1, 3 });
    // Brings the time up to date by hand instead of waiting for the dialog to do it.
    results.onUpdateTime();
    camera.shoot(&results, QStringLiteral("AnswerSheetResultDialog"));

    StudentAnserSheetWidget panel;
    panel.setAnswerSheet(options, { 1, 3 });
    click(&panel, QStringLiteral("option_B"));
    click(&panel, QStringLiteral("option_D"));
    camera.shoot(&panel, QStringLiteral("StudentAnserSheetWidget"));
    // Reuses the panel, replacing five options with ten.
    panel.setAnswerSheet({ "A", "B", "C", "D", "E", "F", "G", "H", "I", "J" }, { 2 });
    camera.shoot(&panel, QStringLiteral("StudentAnserSheetWidget_ten"));

    StudentAnswerSheetResultDialog right(true, { "B", "D" }, nullptr);
    right.setAttribute(Qt::WA_DeleteOnClose, false);
    camera.shoot(&right, QStringLiteral("StudentAnswerSheetResultDialog_right"));
    StudentAnswerSheetResultDialog wrong(false, { "B", "D" }, nullptr);
    wrong.setAttribute(Qt::WA_DeleteOnClose, false);
    camera.shoot(&wrong, QStringLiteral("StudentAnswerSheetResultDialog_wrong"));
    // Asked once at the end, so a failed picture does not keep the later ones from being taken.
    return camera.ok() ? 0 : 1;
}
