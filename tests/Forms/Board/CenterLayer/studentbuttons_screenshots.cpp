// Renders the student's board buttons in each of their looks (pen, text and hand-up,
// normal and selected or raised) on a slide page with the placeholder picture, to PNG
// files named after the DPI factor of the run ("StudentBoardButtons_x1.5.png"), with the
// application style sheet installed as start-up does; then with the pen's colour menu open
// ("StudentBoardButtons_pen_menu_x1.5.png").
// Usage: studentbuttons_screenshots <output folder>

#include "Forms/Board/CenterLayer/boardhandup.h"
#include "Forms/Board/CenterLayer/boardstudentpen.h"
#include "Forms/Board/CenterLayer/boardstudenttext.h"

#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/usermanager.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    ScreenshotSetup::installApplicationStyle(app);
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    if (!folder)
        return 1;
    UserManager::instance()->setRole(0);
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());

    const double factor = DpiUtil::factor();
    // The slide page as a student sees it before the player has a deck.
    QWidget page;
    page.setObjectName(QStringLiteral("pptPlaceholder"));
    page.setStyleSheet(QStringLiteral(
        "#pptPlaceholder{border-image:url(:/board/res/default/board/ppt_placeholder.png);}"));
    page.setAttribute(Qt::WA_StyledBackground);
    auto *grid = new QGridLayout(&page);
    grid->setContentsMargins(int(16 * factor), int(16 * factor), int(16 * factor),
                             int(16 * factor));
    grid->setHorizontalSpacing(int(12 * factor));
    grid->setVerticalSpacing(int(12 * factor));

    auto *pen = new BoardStudentPen(&page);
    pen->resetStyle();
    auto *penSelected = new BoardStudentPen(&page);
    auto *text = new BoardStudentText(&page);
    auto *textSelected = new BoardStudentText(&page);
    auto *hand = new BoardHandup(&page);
    auto *handRaised = new BoardHandup(&page);
    grid->addWidget(pen, 0, 0);
    grid->addWidget(text, 1, 0);
    grid->addWidget(hand, 2, 0);
    grid->addWidget(penSelected, 0, 1);
    grid->addWidget(textSelected, 1, 1);
    grid->addWidget(handRaised, 2, 1);
    grid->setColumnStretch(2, 1);
    page.resize(int(480 * factor), int(270 * factor));
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) {
        std::fprintf(stderr, "window never exposed\n");
        return 1;
    }
    QTest::mouseClick(textSelected, Qt::LeftButton);
    QTest::mousePress(handRaised, Qt::LeftButton);

    ScreenshotCamera camera(*folder);
    camera.shootShown(&page, QStringLiteral("StudentBoardButtons"));
    // The pointer on the selected pen button opens its colour menu beside it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(penSelected, &enter);
    camera.shootShown(&page, QStringLiteral("StudentBoardButtons_pen_menu"));
    return camera.ok() ? 0 : 1;
}
