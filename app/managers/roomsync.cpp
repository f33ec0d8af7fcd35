/*
 * Fans out three session-wide steps to the managers and canvas controllers: start, stop and the
 * teacher's clearing. startAll reaches the managers of the local role through current() or a role
 * check, while stopAll mostly names the managers of both roles directly. No state is kept here, so
 * the result rests on the singletons and on the role being set before these functions run.
 */
#include "app/managers/roomsync.h"

#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"

#include "roomcore/answerkeymanager.h"
#include "roomcore/awardmanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/pushwebmanagerbase.h"
#include "roomcore/localvideomanagerbase.h"
#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/boardmanagerbase.h"
#include "roomcore/chatmanager.h"
#include "roomcore/eventtracting.h"
#include "roomcore/goonmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/muteallmanager.h"
#include "roomcore/pdfmanager.h"
#include "roomcore/practicestudentmanager.h"
#include "roomcore/practiceteachermanager.h"
#include "roomcore/pushanswersheetmanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/studentgoonmanager.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/studentpdfmanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/teacherinteractivemanager.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/teachernotifymanager.h"
#include "roomcore/teacherpptmanager.h"
#include "roomcore/teacherpushwebmanager.h"
#include "roomcore/timermanager.h"
#include "roomcore/uploadlogmanager.h"

#include <glog/logging.h>

namespace RoomSync {

// Reports the entry first, then starts the members, the boards and slides, and after them the
// remaining managers.
void startAll()
{
    EventTracting::sendClientcommonEvent(QStringLiteral("LiveEnter"), QString());
    const bool focus = LocalSetting::instance()->isFocusMode();
    LOG(INFO) << "focusMode:" << focus;
    // Focus mode is reported as it stands on entry; a run that begins without it sends no such
    // event from here.
    if (focus)
        EventTracting::sendClientcommonEvent(QStringLiteral("FocusmodeOn"), QString());

    // These four controllers are stopped again one by one in stopAll; a controller added here
    // needs its stop there.
    CanvasControllerFactory *factory = CanvasControllerFactory::instance();
    MemberManagerBase::current()->syncMembers();
    BoardManagerBase::current()->syncBoard();
    factory->boardController()->sync();
    factory->coursewareController()->sync();
    factory->pptController()->sync();
    // The cloud deck's canvas starts its manager when it gets ready; after a stop of the
    // class only this starts it again.
    factory->cloudPPTController()->sync();
    GoOnManagerBase::current()->syncInfo();
    // The PDF managers have no common base.
    if (UserManager::isTeacherRole())
        PdfManager::instance()->syncStatus();
    else
        StudentPdfManager::instance()->syncStatus();
    CoursewareManagerBase::current()->syncInfo();
    // The practice pages are the teacher's: the students' pages and strokes, and the
    // teacher's own records, as the class kept them.
    if (UserManager::isTeacherRole()) {
        // A student's run starts neither practice manager, yet stopAll stops both for either role.
        PracticeStudentManager::instance()->syncBoard();
        PracticeTeacherManager::instance()->syncBoard();
    } else {
        // What the teacher's class server takes this student's question-page answers by.
        AnswerKeyManager::instance()->publishOwnKey();
    }
    LocalVideoManagerBase::current()->syncVideo();
    UploadLogManager::instance()->syncInfo();
    MuteAllManager::instance()->syncInfo();
    AwardManager::instance()->syncInfo();
    ChatManager::instance()->syncChat();
}

// Stops more than startAll starts: the room status, timer, answer sheet and pushed web managers,
// for example, have no start there. The go-on, PDF and member managers of both roles are stopped
// without asking for the role, so a stop here must also be harmless for a manager that was not
// running in this session.
void stopAll()
{
    LOG(INFO) << "stop sync";
    UploadLogManager::instance()->stopSync();
    GoOnManager::instance()->stopSync();
    AwardManager::instance()->stopSync();
    StudentGoOnManager::instance()->stopSync();
    PdfManager::instance()->stopSync();
    StudentPdfManager::instance()->stopSync();
    // The teacher's practice manager has two stops, one for the tutor and one for the board;
    // startAll begins only the board part.
    PracticeTeacherManager::instance()->stopTutor();
    PracticeStudentManager::instance()->stopBoard();
    PracticeTeacherManager::instance()->stopBoard();
    MemberManager::instance()->stopSync();
    StudentMemberManager::instance()->stopSync();
    RoomStatusManager::instance()->stopSync();
    ChatManager::instance()->stopSync();
    MuteAllManager::instance()->stopSync();
    TimerManager::instance()->stopSync();
    PushAnswerSheetManager::instance()->stopSync();

    // The canvases are stopped through the same factory instance that started them, so it must
    // still exist at this point.
    CanvasControllerFactory *factory = CanvasControllerFactory::instance();
    factory->boardController()->stop();
    factory->coursewareController()->stop();
    factory->pptController()->stop();
    factory->cloudPPTController()->stop();

    PushWebManagerBase::current()->stopSync();
    // The role is asked again here, and current() follows it as well. It must still be the one the
    // class was started with, or the wrong managers are stopped and the right ones keep running.
    if (UserManager::isTeacherRole()) {
        TeacherInteractiveManager::instance()->stopSync();
        TeacherNotifyManager::instance()->stopSync();
    }
    LocalVideoManagerBase::current()->stopSyncVideo();
}

// Calls the teacher's managers directly and checks no role, so it is for a teacher's session only.
// The class is marked as over before anything is cleared.
void clearTeacherRoom(bool cloudSlides)
{
    RoomStatusManager::instance()->setClassOver();
    // PDF, slides and cloud slides each take two calls, first for the boards drawn on them and
    // then for the status of the document; clearing one leaves the other.
    PdfManager::instance()->clearAllBoard();
    PdfManager::instance()->clearPdfStatus();
    TeacherPPTManager::instance()->clearAllBoard();
    TeacherPPTManager::instance()->clearPPTStatus();
    TeacherBoardManager::instance()->clearPPTAuth();
    // When false, the cloud deck's boards and status are left untouched, while the ordinary slides
    // above are cleared in either case.
    if (cloudSlides) {
        TeacherCloudPPTManager::instance()->clearAllBoard();
        TeacherCloudPPTManager::instance()->clearPPTStatus();
    }
    TeacherPushWebManager::instance()->clearInfo();
    TeacherCoursewareManager::instance()->clearUrl();
    TeacherInteractiveManager::instance()->clearInfo();
    TeacherLocalVideoManager::instance()->closeVideo(true);
    // The plain board is cleared apart from the boards of the PDF and the slides, which their own
    // managers hold.
    TeacherBoardManager::instance()->clearAllBoard();
    TimerManager::instance()->removeTimer();
}

} // namespace RoomSync
