// A screenshot from the chat that hides the chat panel or the classroom window first: the
// screenshot tool's frozen picture shows what lies beneath the hidden window, not the
// window.  On a real X server, where a hidden window leaves the screen only once the
// server has taken it off and the windows beneath have painted again.

#include "chatclass.h"

#include "Dialogs/ChatDialog/chatdialog.h"
#include "Dialogs/ChatDialog/chattabwidget.h"
#include "Forms/ScreenShot/screenwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/tlabel.h"
#include "app/Util/windowsmanager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace ChatClass;

namespace {

const QColor kBeneath(0, 0, 255);

// The screen's picture as the screenshot tool froze it, at a point of the screen: the tool
// shows it undimmed inside a selection dragged around the point.
QColor frozenAt(ScreenWidget *tool, const QPoint &global)
{
    const QPoint at = global - tool->origin();
    const QPoint to = at + QPoint(20, 20);
    QTest::mousePress(tool, Qt::LeftButton, Qt::NoModifier, at - QPoint(20, 20));
    QMouseEvent move(QEvent::MouseMove, to, tool->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(tool, &move);
    QTest::mouseRelease(tool, Qt::LeftButton, Qt::NoModifier, to);
    return QColor(tool->grab(QRect(at, QSize(1, 1))).toImage().pixel(0, 0));
}

QPushButton *visibleButton(QWidget *root, const QString &name)
{
    for (QPushButton *button : root->findChildren<QPushButton *>(name)) {
        if (button->isVisible())
            return button;
    }
    return nullptr;
}

ScreenWidget *screenshotTool()
{
    return qobject_cast<ScreenWidget *>(WindowsManager::findWidget(QStringLiteral("ScreenWidget")));
}

} // namespace

class TstChatScreenshot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    void init();
    void cleanup();
    void studentsPanelIsNotInThePicture();
    void hiddenClassroomIsNotInThePicture();

private:
    // Waits for the tool, checks its picture where the window was, and ends it.
    void checkPictureAndEnd(const QPoint &whereTheWindowWas);

    // A window of another program under the class's windows.
    std::unique_ptr<QWidget> m_beneath;
};

void TstChatScreenshot::init()
{
    enter();
    m_beneath = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    m_beneath->setAutoFillBackground(true);
    QPalette palette = m_beneath->palette();
    palette.setColor(QPalette::Window, kBeneath);
    m_beneath->setPalette(palette);
    m_beneath->setGeometry(0, 0, 1200, 900);
    m_beneath->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_beneath.get()));
}

void TstChatScreenshot::cleanup()
{
    if (ScreenWidget *tool = screenshotTool())
        delete tool;
    m_beneath.reset();
}

void TstChatScreenshot::checkPictureAndEnd(const QPoint &whereTheWindowWas)
{
    QTRY_VERIFY(screenshotTool());
    QPointer<ScreenWidget> tool = screenshotTool();
    QCOMPARE(frozenAt(tool, whereTheWindowWas), kBeneath);
    QTest::keyClick(tool, Qt::Key_Escape);
    QTRY_VERIFY(tool.isNull());
}

void TstChatScreenshot::studentsPanelIsNotInThePicture()
{
    asStudent(QStringLiteral("s1"), [this] {
        ChatTabWidget panel(nullptr, false);
        panel.move(300, 100);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QPoint middle = panel.mapToGlobal(panel.rect().center());
        QPushButton *shot = visibleButton(&panel, QStringLiteral("btn_sreenshot"));
        QVERIFY(shot);
        QTest::mouseClick(shot, Qt::LeftButton);
        checkPictureAndEnd(middle);
        if (QTest::currentTestFailed())
            return;
        // The panel comes back when the tool ends.
        QVERIFY(panel.isVisible());
    });
}

void TstChatScreenshot::hiddenClassroomIsNotInThePicture()
{
    // The teacher's classroom window with the chat column in it.
    QWidget classroom(nullptr, Qt::FramelessWindowHint);
    classroom.setObjectName(QStringLiteral("ClassRoomWidget"));
    auto *layout = new QVBoxLayout(&classroom);
    auto *panel = new ChatTabWidget(&classroom, true);
    layout->addWidget(panel);
    classroom.setGeometry(200, 150, 420, 640);
    classroom.show();
    QVERIFY(QTest::qWaitForWindowExposed(&classroom));
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("btn_chat")), Qt::LeftButton);
    const QPoint middle = classroom.mapToGlobal(classroom.rect().center());

    QPushButton *shot = visibleButton(panel, QStringLiteral("btn_sreenshot"));
    QVERIFY(shot);
    QTest::mouseClick(shot, Qt::LeftButton);
    // The menu of the chat page whose button was clicked.
    QWidget *page = shot;
    while (page && !qobject_cast<ChatDialog *>(page))
        page = page->parentWidget();
    QVERIFY(page);
    QWidget *menu = page->findChild<QWidget *>(QStringLiteral("ScreenShotMenu"));
    QVERIFY(menu);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu->findChild<TLabel *>(QStringLiteral("lab_shot_hide_class")),
                      Qt::LeftButton);
    checkPictureAndEnd(middle);
    if (QTest::currentTestFailed())
        return;
    // The classroom window comes back when the tool ends.
    QVERIFY(classroom.isVisible());
}

QTEST_MAIN(TstChatScreenshot)
#include "tst_chatscreenshot.moc"
