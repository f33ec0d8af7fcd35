// Captures, as the X server shows them without a compositing manager, of the windows whose
// look depends on it: each is shown over a busy backdrop (coloured strokes on a light
// board) and the screen around it is saved as "<name>_x<DPI factor>.png" under
// <output folder>/looks, for a reviewer to look at.  The classroom window's parts (title,
// tool bar and its menus, seat tiles, the student's seat switch during a share) are taken
// from a shown classroom window; the dialogs are opened as the classroom opens them.
// Usage: window_captures <output folder>

#include "Canvas/tabmenu.h"
#include "Canvas/toolbar.h"
#include "Dialogs/ExitDialog/exitdialog.h"
#include "Dialogs/RandomSelectDialog/randomselectwidget.h"
#include "Dialogs/RandomSelectDialog/studentselectdlg.h"
#include "Dialogs/SettingDialog/checkdevicestepdialog.h"
#include "Dialogs/TimerConfigDialog/timerconfigdialog.h"
#include "Forms/Board/board.h"
#include "Forms/ClassRoom/RosterWidget/rosterwidget.h"
#include "Forms/ClassRoom/classroomwidget.h"
#include "Forms/ClassRoom/mainpanel.h"
#include "Forms/Seat/userwidget.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "app/Controls/appstyle.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"

#include "classroomfixture.h"
#include "modalanswerer.h"
#include "rosterclass.h"

#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/randomselectmanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/usermanager.h"
#include "screenshots/screenshotsetup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace ClassroomFixture;

namespace {

QString g_folder;

// Light board with thick strokes of the pen's colours across it and a grid: whatever a
// window lets through, or paints black, shows against it.
class Backdrop : public QWidget
{
public:
    // Without a parent a window over the whole screen; with one, a layer of that parent.
    explicit Backdrop(QWidget *parent = nullptr)
        : QWidget(parent, parent ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint)
    {
        if (!parent)
            setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor(236, 240, 232));
        painter.setPen(QPen(QColor(200, 206, 196), 1));
        for (int x = 0; x < width(); x += 24)
            painter.drawLine(x, 0, x, height());
        for (int y = 0; y < height(); y += 24)
            painter.drawLine(0, y, width(), y);
        const QColor colours[]
            = { QColor(0xFD, 0x57, 0x22), QColor(0x00, 0xA2, 0xFF), QColor(0x1E, 0xC8, 0x64),
                QColor(0xFA, 0xE2, 0x32), QColor(0x8E, 0x44, 0xAD) };
        int n = 0;
        for (int x = -height(); x < width(); x += 70, ++n) {
            painter.setPen(QPen(colours[n % 5], 6, Qt::SolidLine, Qt::RoundCap));
            QPainterPath wave;
            wave.moveTo(x, 0);
            wave.cubicTo(x + 200, height() / 3, x + 500, height() * 2 / 3, x + height(), height());
            painter.drawPath(wave);
        }
    }
};

QString factorText()
{
    return QString::number(DpiUtil::factor(), 'g', 3).replace(QLatin1Char('.'), QLatin1Char('_'));
}

// Lets the windows paint and the X server show what they painted.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(60);
    }
}

void saveScreen(const char *name, QRect area)
{
    settle();
    area &= QGuiApplication::primaryScreen()->geometry();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
    const QString path = QDir(g_folder).filePath(
        QStringLiteral("%1_x%2.png").arg(QLatin1String(name), factorText()));
    if (!shot.save(path))
        qWarning("could not write %s", qPrintable(path));
    else
        qInfo("%s", qPrintable(path));
}

QRect around(const QWidget *widget, int margin = 24)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size())
        .adjusted(-margin, -margin, margin, margin);
}

void memberJoins(const QString &teacherId, const QString &userId, const QString &name, int role)
{
    RoomcoreTesting::listInRoster(userId, name, role);
    RoomcoreTesting::receiveFromMember(
        userId, QStringLiteral("member"), QStringLiteral("join"),
        { { "userId", userId }, { "nickname", name }, { "role", role } });
    if (role == 0)
        RoomcoreTesting::receiveFromMember(teacherId, QStringLiteral("goon"),
                                           QStringLiteral("seat"),
                                           { { "userId", userId }, { "goOn", true } });
    emit RtcEngineManager::instance()->listener()->sigRealVideoAdd(userId);
}

} // namespace

class WindowCaptures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(g_folder));
        AppStyle::setApplicationStyle();
        AppStyle::installStyleSheet(*qApp);
        DpiUtil::init();
        m_backdrop = std::make_unique<Backdrop>();
        m_backdrop->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_backdrop.get()));
    }

    void cleanupTestCase() { m_backdrop.reset(); }

    // The teacher's window, moved off the screen's middle: its title, its seat tiles, its
    // tool bar with the tool-box menu and the board's "+" menu open and after they close,
    // and the exit question with the end-class confirmation.
    void teachersWindow()
    {
        QPointer<ClassRoomWidget> window = shownWindow(1);
        QVERIFY(window);
        window->setClassTitle(QStringLiteral("Local classroom"));
        window->openClassroom();
        window->move(40, 30);
        const QString teacher = QString::fromLatin1(kSelf);
        UserManager::instance()->setTeacherId(teacher);
        UserManager::instance()->setNickName(QStringLiteral("Teacher"));
        memberJoins(teacher, teacher, QStringLiteral("Teacher"), 1);
        memberJoins(teacher, QStringLiteral("s-1"), QStringLiteral("Ada"), 0);
        memberJoins(teacher, QStringLiteral("s-2"), QStringLiteral("Bobby Li"), 0);
        emit RoomStatusManager::instance()->onLiveTimeUpdate(true, 754000, false, 0);
        window->onUpdateOnlineMember();
        settle();
        saveScreen("classroom_teacher", around(window, 0));
        saveScreen("title_bar", around(child(window, "TitleBar"), 0));
        if (QWidget *users = child(window, "users")) {
            saveScreen("seat_tiles", around(users, 4));
            // The award for everyone as the class hands it out: a cup for each student,
            // then the word for all.  The "+1" plays on the students' tiles only.
            for (const char *student : { "s-1", "s-2" }) {
                RoomcoreTesting::receiveFromMember(
                    teacher, QStringLiteral("award"), QStringLiteral("cup"),
                    { { "userId", QLatin1String(student) }, { "cups", 1 }, { "effect", false } });
            }
            RoomcoreTesting::receiveFromMember(teacher, QStringLiteral("award"),
                                               QStringLiteral("allCup"), {});
            QTest::qWait(600);
            saveScreen("award_for_everyone", around(users, 4));
            QTest::qWait(3000); // the awards are gone
        }

        auto *toolBar = window->findChild<ToolBar *>();
        QVERIFY(toolBar);
        auto *toolBox = toolBar->findChild<QPushButton *>(QStringLiteral("btn_tab"));
        QVERIFY(toolBox);
        auto *tabMenu = window->findChild<TabMenu *>();
        QVERIFY(tabMenu);
        // Strokes across the board where the menus open, under them.
        auto *strokes = new Backdrop(tabMenu->parentWidget());
        QWidget *board = window->findChild<Board *>();
        strokes->setGeometry(
            QRect(strokes->parentWidget()->mapFrom(window, board->mapTo(window, QPoint(0, 0))),
                  board->size()));
        strokes->show();
        strokes->stackUnder(toolBar);
        QTest::mouseMove(toolBox, toolBox->rect().center());
        QTRY_VERIFY(tabMenu->isVisible());
        saveScreen("toolbox_menu", around(tabMenu).united(around(toolBar, 8)));
        const QPoint away(px(20), window->height() - px(20));
        QTest::mouseMove(window, away);
        QTRY_VERIFY(!tabMenu->isVisible());
        saveScreen("toolbar_after_menu", around(toolBar, 8));

        if (auto *add = window->findChild<QPushButton *>(QStringLiteral("btn_add"))) {
            QTest::mouseMove(add, add->rect().center()); // the menu opens at the pointer
            QTest::mouseClick(add, Qt::LeftButton, Qt::NoModifier, add->rect().center());
            QTRY_VERIFY(tabMenu->isVisible());
            saveScreen("plus_menu", around(tabMenu).united(around(add, 8)));
            tabMenu->hide();
        }

        // A student put on stage by the stage button (no point given): where the tile lands
        // on the board, as the class's echo places it.  The board itself, without strokes.
        strokes->hide();
        RoomcoreTesting::clearJournal();
        UserVideoManager::instance()->onAutoUpStage(QStringLiteral("s-1"));
        const auto ups
            = RoomcoreTesting::calls(QStringLiteral("StageManager"), QStringLiteral("userStageUp"));
        if (!ups.isEmpty()) {
            const QRect page = ups.last().args.value(1).toRect();
            RoomcoreTesting::receiveFromMember(teacher, QStringLiteral("stage"),
                                               QStringLiteral("up"),
                                               { { "userId", QStringLiteral("s-1") },
                                                 { "x", page.x() },
                                                 { "y", page.y() },
                                                 { "w", page.width() },
                                                 { "h", page.height() },
                                                 { "quality", 0 } });
            saveScreen("stage_tile_on_board", around(board, 0));
            UserVideoManager::instance()->onReciveStageDown({ QStringLiteral("s-1") });
        }

        // The iPad mirroring page's guide on the board, under the tool bar.
        if (auto *theBoard = qobject_cast<Board *>(board)) {
            theBoard->createIpadAirplay();
            saveScreen("ipad_guide", around(board, 0));
        }

        // The exit question, then the end-class confirmation, each left unanswered.
        {
            ModalAnswerer answerer;
            answerer.whileShown(QStringLiteral("ExitDialog"), [window] {
                saveScreen("exit_dialog", around(QApplication::activeModalWidget()));
                saveScreen("exit_dialog_on_window", around(window, 0));
            });
            answerer.answer(QStringLiteral("ExitDialog"), QStringLiteral("btn_cancel"));
            window->close();
            QVERIFY(answerer.isDone());
        }
        {
            ModalAnswerer answerer;
            answerer.answer(QStringLiteral("ExitDialog"), QStringLiteral("btn_stop"));
            answerer.whileShown(QStringLiteral("ExitAppConfirmDialog"), [window] {
                saveScreen("exit_confirm", around(QApplication::activeModalWidget()));
                saveScreen("exit_confirm_on_window", around(window, 0));
            });
            answerer.answer(QStringLiteral("ExitAppConfirmDialog"), QStringLiteral("cancel_btn"));
            window->close();
            QVERIFY(answerer.isDone());
        }
        delete window.data();
    }

    // The student's window in a share: the seat switch beside the board.
    void studentsShareSwitch()
    {
        QPointer<ClassRoomWidget> window = shownWindow(0);
        QVERIFY(window);
        window->move(40, 30);
        auto *panel = window->findChild<MainPanel *>();
        QVERIFY(panel);
        panel->onScreenMode(true);
        QWidget *toggle = child(window, "kShowHideSeatingButton");
        QVERIFY(toggle);
        QTRY_VERIFY(toggle->isVisible());
        saveScreen("share_seat_switch", around(toggle, 60));
        saveScreen("classroom_student_share", around(window, 0));
        delete window.data();
    }

    void randomPicker()
    {
        setUpRoom(1, false);
        UserManager::instance()->setTeacherId(QString::fromLatin1(kSelf));
        MemberManager::instance()->syncMembers();
        memberJoins(QString::fromLatin1(kSelf), QStringLiteral("s-1"), QStringLiteral("Ada"), 0);
        auto *picker = new RandomSelectWidget(nullptr);
        picker->startSelect();
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        picker->move(300, 200);
        saveScreen("random_picker", around(picker));
        // Ada picked, then she leaves: the reel says so in place of her name.
        auto *pick = picker->findChild<QPushButton *>(QStringLiteral("select_btn"));
        QVERIFY(pick);
        pick->click();
        auto *stage = picker->findChild<QPushButton *>(QStringLiteral("upstage_btn"));
        QVERIFY(stage);
        QTRY_VERIFY_WITH_TIMEOUT(stage->isEnabled(), 10000);
        QTest::qWait(100);
        picker->onUserRemove(QStringLiteral("s-1"));
        saveScreen("random_picker_student_left", around(picker));
        delete picker;

        QWidget board;
        board.resize(400, 300);
        auto *reel = new StudentSelectDlg(&board);
        emit RandomSelectManager::instance()->selectSig(RandomSelectManager::Opened);
        QVERIFY(QTest::qWaitForWindowExposed(reel));
        reel->move(300, 200);
        saveScreen("random_picker_student", around(reel));
    }

    void timerLists()
    {
        setUpRoom(1, false);
        TimerConfigDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.move(300, 200);
        auto *minutes = dialog.findChild<QComboBox *>(QStringLiteral("comboBoxMin"));
        QVERIFY(minutes);
        saveScreen("timer_dialog", around(&dialog));
        minutes->showPopup();
        QWidget *list = minutes->view()->window();
        QTRY_VERIFY(list->isVisible());
        saveScreen("timer_minute_list", around(&dialog).united(around(list)));
        minutes->hidePopup();
    }

    // The device check's "skip the check?" confirmation over the wizard.
    void skipCheckConfirmation()
    {
        setUpRoom(0, false);
        auto *wizard = new CheckDeviceStepDialog(nullptr, true);
        wizard->show();
        QVERIFY(QTest::qWaitForWindowExposed(wizard));
        wizard->move(200, 120);
        saveScreen("device_check", around(wizard));
        ModalAnswerer answerer;
        answerer.whileShown(QStringLiteral("ConfirmDialog"), [wizard] {
            QWidget *confirm = QApplication::activeModalWidget();
            saveScreen("skip_check_confirm", around(confirm));
            saveScreen("skip_check_confirm_on_wizard", around(wizard));
        });
        answerer.answer(QStringLiteral("ConfirmDialog"), QStringLiteral("m_cancel"));
        QTest::mouseClick(child<QPushButton>(wizard, "btn_join_class"), Qt::LeftButton);
        QTRY_VERIFY(answerer.isDone());
        delete wizard;
    }

    void rosterTab()
    {
        RosterClass::enter(3);
        RosterClass::join(RosterClass::studentId(1));
        RosterClass::join(RosterClass::studentId(2));
        QWidget host(nullptr, Qt::Window | Qt::FramelessWindowHint);
        host.setStyleSheet(QStringLiteral("background: #272142;"));
        auto *roster = new RosterWidget(&host);
        host.resize(px(325), px(300)); // as wide as the chat panel that holds the tab
        roster->resize(host.size());
        host.move(300, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        saveScreen("roster_tab", around(&host, 8));
        if (QWidget *header = child(&host, "headerWidget"))
            saveScreen("roster_header", around(header, 4));
    }

private:
    std::unique_ptr<Backdrop> m_backdrop;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_captures <output folder> [test functions]\n");
        return 2;
    }
    g_folder = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("looks"));
    // The program's translation, as start-up loads it: the windows show their texts.
    ScreenshotSetup::installTranslations(app);
    WindowCaptures captures;
    QStringList args = app.arguments();
    args.removeAt(1);
    return QTest::qExec(&captures, args);
}

#include "window_captures.moc"
