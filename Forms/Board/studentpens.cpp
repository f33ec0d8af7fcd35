/*
 * Takes all given pens back at once and tells the teacher why, provided some student held one; the
 * same reason value picks both the log text and the translated notice.
 */
#include "Forms/Board/studentpens.h"

#include "app/Controls/toastplacement.h"

#include "roomcore/teacherboardmanager.h"

#include <QCoreApplication>

#include <glog/logging.h>

namespace {

const char *logName(StudentPens::Why why)
{
    switch (why) {
    case StudentPens::Why::SlideChanged:
        return "slide changed";
    case StudentPens::Why::PageChanged:
        return "page changed";
    case StudentPens::Why::ScreenShare:
        return "screen share";
    }
    // Reached only by a value outside the enum; with no default label, a compiler can still warn
    // when a new reason is left out.
    return "";
}

} // namespace

void StudentPens::takeBack(Why why)
{
    TeacherBoardManager *board = TeacherBoardManager::instance();
    // Asked before clearPPTAuth, so that it describes the state before the clearing. The clearing
    // itself runs in either case.
    const bool held = board->hasGivenPens();
    board->clearPPTAuth();
    if (!held)
        return;
    LOG(INFO) << "students' pens taken back: " << logName(why);
    showToast(notice(why));
}

QString StudentPens::notice(Why why)
{
    switch (why) {
    case Why::SlideChanged:
        return QCoreApplication::translate("StudentPens",
                                           "The students' pens were taken back with the slide");
    case Why::PageChanged:
        return QCoreApplication::translate("StudentPens",
                                           "The students' pens were taken back with the page");
    case Why::ScreenShare:
        return QCoreApplication::translate(
            "StudentPens", "The students' pens were taken back for the screen share");
    }
    return QString();
}
