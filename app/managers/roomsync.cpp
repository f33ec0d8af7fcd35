#include "roomsync.h"

#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"

#include "roomcore/awardmanager.h"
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
#include "roomcore/studentboardmanager.h"
#include "roomcore/studentcoursewaremanager.h"
#include "roomcore/studentgoonmanager.h"
#include "roomcore/studentlocalvideomanager.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/studentpdfmanager.h"
#include "roomcore/studentpushwebmanager.h"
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

void startAll(int role)
{
    EventTracting::sendClientcommonEvent(QStringLiteral("LiveEnter"), QString());
    const bool focus = LocalSetting::instance()->isFocusMode();
    LOG(INFO) << "focusMode:" << focus;
    if (focus)
        EventTracting::sendClientcommonEvent(QStringLiteral("FocusmodeOn"), QString());

    CanvasControllerFactory *factory = CanvasControllerFactory::instance();
    if (role == 1) {
        MemberManager::instance()->syncMembers();
        TeacherBoardManager::instance()->syncBoard();
    } else {
        StudentMemberManager::instance()->syncMembers();
        StudentBoardManager::instance()->syncBoard();
    }
    factory->boardController()->startSync();
    factory->coursewareController()->startSync();
    factory->pptController()->startSync();
    if (role == 1) {
        GoOnManager::instance()->syncInfo();
        PdfManager::instance()->syncStatus();
        TeacherCoursewareManager::instance()->syncInfo();
        TeacherLocalVideoManager::instance()->syncVideo();
    } else {
        StudentGoOnManager::instance()->syncInfo();
        StudentPdfManager::instance()->syncStatus();
        StudentCoursewareManager::instance()->syncInfo();
        StudentLocalVideoManager::instance()->syncVideo();
    }
    UploadLogManager::instance()->syncInfo();
    MuteAllManager::instance()->syncInfo();
    AwardManager::instance()->syncInfo();
    ChatManager::instance()->syncChat();
}

void stopAll(int role)
{
    LOG(INFO) << "stop sync";
    UploadLogManager::instance()->stopSync();
    GoOnManager::instance()->stopSync();
    AwardManager::instance()->stopSync();
    StudentGoOnManager::instance()->stopSync();
    PdfManager::instance()->stopSync();
    StudentPdfManager::instance()->stopSync();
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

    CanvasControllerFactory *factory = CanvasControllerFactory::instance();
    factory->boardController()->stopSync();
    factory->coursewareController()->stopSync();
    factory->pptController()->stopSync();

    if (role == 1) {
        TeacherPushWebManager::instance()->stopSync();
        TeacherInteractiveManager::instance()->stopSync();
        TeacherNotifyManager::instance()->stopSync();
        TeacherLocalVideoManager::instance()->stopSyncVideo();
    } else {
        StudentPushWebManager::instance()->stopSync();
        StudentLocalVideoManager::instance()->stopSyncVideo();
    }
}

void clearTeacherRoom(bool cloudSlides)
{
    RoomStatusManager::instance()->setClassOver();
    PdfManager::instance()->clearAllBoard();
    PdfManager::instance()->clearPdfStatus();
    TeacherPPTManager::instance()->clearAllBoard();
    TeacherPPTManager::instance()->clearPPTStatus();
    TeacherBoardManager::instance()->clearPPTAuth();
    if (cloudSlides) {
        TeacherCloudPPTManager::instance()->clearAllBoard();
        TeacherCloudPPTManager::instance()->clearPPTStatus();
    }
    TeacherPushWebManager::instance()->clearInfo();
    TeacherCoursewareManager::instance()->clearUrl();
    TeacherInteractiveManager::instance()->clearInfo();
    TeacherLocalVideoManager::instance()->closeVideo(true);
    TeacherBoardManager::instance()->clearAllBoard();
    TimerManager::instance()->removeTimer();
}

} // namespace RoomSync
