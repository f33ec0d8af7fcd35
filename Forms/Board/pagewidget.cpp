/*
 * Keeps the lesson's pages as tabs in one stack page and the screen share view in another. Apart
 * from the whiteboard, a tab is opened by making its module on first need, handing it to the tab
 * widget and selecting it when asked. Closing takes the tab out first and then deletes the module.
 * The guarded pointers turn null on that delete, which is how the next opening knows to make a new
 * module. The kind of page is worked out from the current tab's id when asked for, not stored.
 */
#include "Forms/Board/pagewidget.h"

#include "Canvas/canvasview.h"
#include "Forms/Board/CenterLayer/boardtabwidget.h"
#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"
#include "Forms/Board/Module/Airplay/ipadairplaymodule.h"
#include "Forms/Board/Module/Interactive/interactivemodule.h"
#include "Forms/Board/Module/Pdf/pdfmodule.h"
#include "Forms/Board/Module/Video/localvideomodule.h"
#include "Forms/Board/Module/WeiQi/chessboardmodule.h"
#include "Forms/Board/PPT/pptmodule.h"
#include "Forms/Board/board.h"
#include "Forms/ScreenShare/screensharewidget.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/pdfmanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/teacherinteractivemanager.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/usermanager.h"

#include <QDebug>
#include <QTabBar>

namespace {

bool isTeacher()
{
    return UserManager::isTeacherRole();
}

} // namespace

PageWidget::PageWidget(Board *parent)
    : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("stackedWidget"));
    m_tabWidget = new BoardTabWidget(this);
    // Closable first: making the tabs closable gives every tab present a close button.
    if (isTeacher())
        m_tabWidget->setTabsClosable(true);
    // The class starts on the whiteboard.
    addWhiteboardTab();
    // Only the teacher can switch, close or add tabs by hand. For a student the bar is hidden and
    // lets mouse events through, and none of its signals are connected.
    if (isTeacher()) {
        m_tabWidget->tabBar()->show();
        connect(m_tabWidget, &BoardTabWidget::onChangeTabPage, this, &PageWidget::onChangeTabPage);
        connect(m_tabWidget, &BoardTabWidget::onTabCloseRequested, this, &PageWidget::closeTab);
        connect(m_tabWidget, &BoardTabWidget::sigAddNewTab, this, &PageWidget::sigAddNewTab);
    } else {
        m_tabWidget->tabBar()->hide();
        m_tabWidget->tabBar()->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The order of the two addWidget calls fixes the indexes: tabs 0, screen share 1. The screen
    // share methods below and Board::resetToolbar rely on these numbers.
    addWidget(m_tabWidget);
    m_screenShareWidget = new ScreenShareWidget(this);
    addWidget(m_screenShareWidget);
}

void PageWidget::addWhiteboardTab()
{
    CanvasController *board = CanvasControllerFactory::instance()->boardController();
    if (!board)
        return;
    // Fetching the view takes it out of the tabs when it sits there already.
    const bool fresh = !board->view();
    // Whether a view existed had to be read before this call, which provides one. Page 0 is loaded
    // only into a new view, so one that was there already keeps its content.
    CanvasView *view = board->canvasView(this, QStringLiteral("board"));
    m_tabWidget->addPage(kWhiteboard, view, tr("tab_whiteboard"));
    if (fresh)
        board->loadPage(0);
}

// Makes the module when the pointer is null, which is the case at the start and again after the
// tab was closed and the module deleted. The other methods of this kind work the same way.
ChessBoardModule *PageWidget::chessModuleMade()
{
    if (!m_chessModule)
        m_chessModule = new ChessBoardModule(this);
    return m_chessModule;
}

InteractiveModule *PageWidget::interactiveModuleMade()
{
    if (!m_interactiveModule)
        m_interactiveModule = new InteractiveModule(this);
    return m_interactiveModule;
}

LocalVideoModule *PageWidget::localVideoModuleMade()
{
    if (!m_localVideoModule)
        m_localVideoModule = new LocalVideoModule(this);
    return m_localVideoModule;
}

IpadAirplayModule *PageWidget::airplayModuleMade()
{
    // The relays are connected only when the module is made; outside this block each call would
    // add another and the signals would be sent on more than once.
    if (!m_airplayModule) {
        m_airplayModule = new IpadAirplayModule(this);
        connect(m_airplayModule, &IpadAirplayModule::sigStartAirplay, this,
                &PageWidget::sigStartAirplay);
        connect(m_airplayModule, &IpadAirplayModule::sigStopAirplay, this,
                &PageWidget::sigStopAirplay);
    }
    return m_airplayModule;
}

// Adds a tab without selecting it. An id with no branch here adds nothing, but onResetToolbar is
// emitted all the same.
void PageWidget::addTab(int page, const QString &title)
{
    if (page == kSlides) {
        const auto model = DataCenter::instance()->getClassroomModel();
        // The slide tab needs a deck with a positive resource id, and an existing module is not
        // added a second time.
        if (!m_pptModule && model && model->pptInfo.resourceId > 0) {
            m_pptModule = new PPTModule(this, false);
            connect(m_pptModule, &PPTModule::sigPPTInited, this, &PageWidget::sigPPTInited);
            connect(m_pptModule, &PPTModule::sigSelectPPT, this, &PageWidget::sigSelectPPT);
            connect(this, &PageWidget::sigThumbnailSelect, m_pptModule, &PPTModule::onGotoSlide);
            m_tabWidget->addPage(kSlides, m_pptModule, title);
        }
    } else if (page == kWebCourseware) {
        // Must be read before chessModuleMade, after which the pointer is no longer null.
        const bool made = !m_chessModule;
        chessModuleMade();
        if (made)
            connect(m_chessModule, &ChessBoardModule::sigOpenInnerLink, this,
                    &PageWidget::sigOpenInnerLink, Qt::UniqueConnection);
        m_tabWidget->addPage(kWebCourseware, m_chessModule, title);
    } else if (page == kInteractive) {
        m_tabWidget->addPage(kInteractive, interactiveModuleMade(), title);
    } else if (page == kLocalVideo) {
        m_tabWidget->addPage(kLocalVideo, localVideoModuleMade(), title);
    } else if (page == kAirplay) {
        m_tabWidget->addPage(kAirplay, airplayModuleMade(), title);
        RoomStatusManager::instance()->airplayMirroring = true;
    } else if (page == kPdf) {
        m_tabWidget->addPage(kPdf, pdfModuleMade(), title);
    } else if (page >= kFirstCloud) {
        if (m_tabWidget->hasTab(page) && m_cloudModules.contains(page)) {
            // The cloud page is open already: it stays, under the new title.
            m_tabWidget->renameTab(page, title);
        } else {
            // A module left without its tab is deleted before a new one takes its id. When there
            // is none, take returns null and the delete does nothing.
            delete m_cloudModules.take(page);
            auto *module = new PPTModule(this, true);
            // The class's first word on the cloud deck may name none yet (the deck the
            // tab was opened for comes after it): the tab keeps its name then.
            connect(module, &PPTModule::sigCloudName, m_tabWidget,
                    [this, page](const QString &name) {
                        if (!name.isEmpty())
                            m_tabWidget->renameTab(page, name);
                    });
            m_tabWidget->addPage(page, module, title);
            m_cloudModules.insert(page, module);
        }
    }
    emit onResetToolbar();
}

// A tab that is present is not added again, so its title stays. Adding and selecting each emit
// onResetToolbar, so a new tab that is also selected emits it twice.
void PageWidget::openTab(int id, QWidget *module, const QString &title, bool select)
{
    if (!m_tabWidget->hasTab(id)) {
        m_tabWidget->addPage(id, module, title);
        emit onResetToolbar();
    }
    if (select) {
        m_tabWidget->setCurrentTab(id);
        emit onResetToolbar();
    }
}

void PageWidget::openWebCoursewareTab(bool select)
{
    if (!m_tabWidget->hasTab(kWebCourseware)) {
        // Connected each time the tab comes, as the page may have been made earlier.
        connect(chessModuleMade(), &ChessBoardModule::sigOpenInnerLink, this,
                &PageWidget::sigOpenInnerLink, Qt::UniqueConnection);
    }
    openTab(kWebCourseware, chessModuleMade(), tr("interactive courseware"), select);
}

void PageWidget::openInteractiveTab(bool select)
{
    openTab(kInteractive, interactiveModuleMade(), tr("interactive questions"), select);
}

void PageWidget::openAirplayTab(bool select)
{
    // The flag is set only when the tab is about to be added, and closeTab clears it.
    if (!m_tabWidget->hasTab(kAirplay))
        RoomStatusManager::instance()->airplayMirroring = true;
    openTab(kAirplay, airplayModuleMade(), tr("ipad"), select);
}

void PageWidget::openLocalVideoTab(bool select)
{
    openTab(kLocalVideo, localVideoModuleMade(), tr("local video"), select);
}

void PageWidget::openPdfTab(bool select)
{
    openTab(kPdf, pdfModuleMade(), tr("pdf document"), select);
}

void PageWidget::openPracticeTab(bool select)
{
    if (!m_practiceModule)
        m_practiceModule = new PracticeModule(this);
    openTab(kPractice, m_practiceModule, tr("practice"), select);
}

PdfModule *PageWidget::pdfModuleMade()
{
    if (!m_pdfModule)
        m_pdfModule = new PdfModule(this);
    return m_pdfModule;
}

void PageWidget::openCloudTab(int id, bool select)
{
    // An open tab that is to be selected is only switched to; its module and title stay as they
    // are.
    if (select && m_tabWidget->hasTab(id)) {
        m_tabWidget->setCurrentTab(id);
        return;
    }
    QString title;
    // Only the teacher looks the name up. A student's new tab starts untitled and is named by the
    // deck's sigCloudName.
    if (isTeacher())
        title = TeacherCloudPPTManager::instance()->getCloudInfo(id).name;
    addTab(id, title);
    if (select)
        m_tabWidget->setCurrentTab(id);
}

// Each branch takes the tab out before deleting its module, so the tab widget is not left holding
// a deleted page. An id without a branch is ignored.
void PageWidget::closeTab(int id)
{
    if (id == kSlides) {
        m_tabWidget->removePage(kSlides);
        delete m_pptModule;
    } else if (id == kWebCourseware) {
        dropWebCoursewareModule();
    } else if (id == kInteractive) {
        // The teacher cannot close the questions while the result dialog exists; the tab and its
        // data then stay.
        if (isTeacher() && WindowsManager::findWidget(WindowName::InteractiveResultDialog))
            return;
        m_tabWidget->removePage(kInteractive);
        TeacherInteractiveManager::instance()->clearInfo();
        delete m_interactiveModule;
    } else if (id == kPdf) {
        dropPdfModule();
        // The class leaves the document with the teacher.
        if (isTeacher())
            PdfManager::instance()->clearPdfStatus();
    } else if (id == kLocalVideo) {
        dropLocalVideoModule();
    } else if (id == kAirplay) {
        m_tabWidget->removePage(kAirplay);
        delete m_airplayModule;
        RoomStatusManager::instance()->airplayMirroring = false;
        emit sigStopAirplay();
    } else if (id >= kFirstCloud) {
        m_tabWidget->removePage(id);
        delete m_cloudModules.take(id);
        // The cloud files share one controller and one class status, so these go only with the
        // last file: with 100 and 101 open, closing 100 keeps them and closing 101 clears them.
        if (m_cloudModules.isEmpty()) {
            if (PPTCanvasController *cloud
                = CanvasControllerFactory::instance()->cloudPPTController())
                cloud->release();
            if (isTeacher()) {
                TeacherCloudPPTManager::instance()->clearPPTStatus();
                TeacherCloudPPTManager::instance()->removeCloudInfo();
            }
        }
    }
}

void PageWidget::dropLocalVideoModule()
{
    m_tabWidget->removePage(kLocalVideo);
    // The teacher closes the video for the class; a student's page only follows.
    if (isTeacher()) {
        // Only the teacher's side reports the closing, and does so before the module is deleted.
        TeacherLocalVideoManager::instance()->closeVideoTag();
        TeacherLocalVideoManager::instance()->closeVideo(true);
    }
    delete m_localVideoModule;
}

void PageWidget::dropWebCoursewareModule()
{
    m_tabWidget->removePage(kWebCourseware);
    if (isTeacher())
        TeacherCoursewareManager::instance()->clearUrl();
    delete m_chessModule;
}

// Does not touch the class's PDF status; closeTab clears that for the teacher after this call.
void PageWidget::dropPdfModule()
{
    m_tabWidget->removePage(kPdf);
    delete m_pdfModule;
}

int PageWidget::pageTypeOf(int tabId)
{
    // Every cloud file has its own id from 100 on, and each shows a cloud deck.
    if (tabId >= kFirstCloud)
        return kCloudPage;
    // Built once, on the first call. An id that is not listed counts as a whiteboard: 17 gives 0,
    // while 103 has already returned 8 above.
    static const QMap<int, int> types {
        { kWhiteboard, kWhiteboardPage },
        { kSlides, kSlidesPage },
        { kWebCourseware, kWebCoursewarePage },
        { kInteractive, kInteractivePage },
        { kPdf, kPdfPage },
        { kLocalVideo, kLocalVideoPage },
        { kAirplay, kAirplayPage },
    };
    return types.value(tabId, kWhiteboardPage);
}

int PageWidget::currentPageType() const
{
    return pageTypeOf(m_tabWidget->currentTabId());
}

// The index changes before onResetToolbar goes out, so a receiver that reads currentIndex already
// finds 1.
void PageWidget::studentStartScreenShare()
{
    qInfo() << "studentStartScreenShare";
    setCurrentIndex(1);
    emit onResetToolbar();
    m_screenShareWidget->startRender();
}

// Brings the tabs back first and then ends the rendering, which by then is out of sight.
void PageWidget::studentStopShareScreen()
{
    qInfo() << "studentStopShareScreen";
    setCurrentIndex(0);
    m_screenShareWidget->stopRender();
}
