/*
 * Plays a slide deck in a web view under a drawing canvas and keeps player, canvas, navigator and
 * the room's stored place in step. loadPPT starts a page, which counts as ready only when the
 * bridge signals onPPTInited; the place in m_pageIndex and m_animationIndex is then shown after a
 * wait. The teacher's moves go out through the bridge, and the player's report of the new place
 * refreshes canvas and buttons. A student's moves come from the student manager's signals. While a
 * new page loads m_inited is false, and a student's moves are only stored for the player.
 */
#include "Forms/Board/PPT/pptmodule.h"

#include "app/Controls/formhelpers.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"
#include "Forms/Board/PPT/pptdeckpage.h"
#include "Forms/Board/PPT/pptjsbridgeispring.h"
#include "Forms/Board/PPT/pptnotewindow.h"
#include "Forms/Board/PPT/pptshortcuts.h"
#include "Forms/Board/PPT/pptslidereport.h"

#include "BaseWidgets/dwebengineview.h"
#include "BaseWidgets/dwebnavigationfilter.h"
#include "app/Controls/floatlayout.h"
#include "app/Util/classwebhosts.h"
#include "managers/UserVideoManager/uservideomanager.h"

#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/downloadmanager.h"
#include "roomcore/ppttiku.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/studentcloudpptmanager.h"
#include "roomcore/studentpptmanager.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/teacherpptmanager.h"
#include "stavelog/stavelog.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QUrl>

#include <glog/logging.h>

#include <utility>

namespace {

// The longest the buttons stay off after a move; the player's report of the new place brings them
// back sooner.
constexpr int kResetMs = 1000;
constexpr int kRestoreDelayMs = 2000;
// The one player failure that a reload repairs.
const char kPlayerFault[]
    = "Uncaught (in promise) TypeError: Cannot read property 'qd' of undefined";

// Hands out a bare pointer without a share in the model, so callers use it within one function and
// do not store it.
ClassroomModel *classroomModel()
{
    return DataCenter::instance()->getClassroomModel().get();
}

} // namespace

PPTModule::PPTModule(QWidget *parent, bool cloud)
    : PPTModule(parent, cloud,
                cloud ? CanvasControllerFactory::instance()->cloudPPTController()
                      : CanvasControllerFactory::instance()->pptController())
{ }

PPTModule::PPTModule(QWidget *parent, bool cloud, PPTCanvasController *controller)
    : QWidget(parent)
    , m_controller(controller)
    , m_cloud(cloud)
    , m_teacher(RoomManagerBase::isTeacherRole())
{
    m_layout = new FloatLayout(this);
    m_layout->setFillCount(3);
    auto *placeholder = new QWidget(this);
    placeholder->setObjectName(QStringLiteral("pptPlaceholder"));
    placeholder->setStyleSheet(QStringLiteral(
        "QWidget{border-image:url(:/board/res/default/board/ppt_placeholder.png);}"));
    m_webView = new DWebEngineView(m_teacher, this);
    m_webView->hideReload();
    // Clicks are not delivered to the player; the deck is moved by script calls through the bridge
    // instead.
    m_webView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_canvasView = m_controller ? m_controller->canvasView(this, QStringLiteral("ppt")) : nullptr;
    // The order counts: placeholder, player and canvas take places 0, 1 and 2, and showEvent puts
    // a cloud deck's canvas back at 2.
    m_layout->addWidget(placeholder, Qt::AlignCenter, QMargins());
    m_layout->addWidget(m_webView, Qt::AlignCenter, QMargins());
    m_layout->addWidget(m_canvasView, Qt::AlignCenter, QMargins());

    m_bridge = new PPTJsBridgeISpring(m_webView, m_cloud);
    // The bridge's constructor takes no parent, so ownership is given here and the bridge goes
    // with the module.
    m_bridge->setParent(this);
    m_webView->setJsBridge(m_bridge);

    // The teacher sees the player from the start; a student sees the placeholder until loadPPT
    // shows the web view.
    if (m_teacher) {
        buildNavigator();
        placeholder->hide();
    } else {
        placeholder->show();
        m_webView->hide();
    }
    if (!m_cloud) {
        // This is a copy: a folder the model learns of later reaches it only through
        // takeUnpackedFolder.
        m_deck = classroomModel()->pptInfo;
        // Looked at once the preparation has marked the finished download as unpacked.
        connect(DownloadManager::instance(), &DownloadManager::sigTaskFinished, this,
                [this](download::DownloadInfo *info, download::TaskResult result) {
                    // Only the package of the deck this module plays (a deck change
                    // clears its folder's name).
                    if (result != download::Success || !info || info->name.isEmpty()
                        || info->name != m_deck.deckFolder)
                        return;
                    QMetaObject::invokeMethod(this, &PPTModule::adoptUnpackedDeck,
                                              Qt::QueuedConnection);
                });
        // A package already on disk from an earlier run of the class is not downloaded: the
        // preparation marks it unpacked before the classroom opens, and a page shown from
        // the deck's address before that moves to it then.
        connect(UserVideoManager::instance(), &UserVideoManager::sigJoinedClassroom, this,
                &PPTModule::adoptUnpackedDeck, Qt::QueuedConnection);
    }

    m_resetTimer.setSingleShot(true);
    m_resetTimer.setInterval(kResetMs);
    connect(&m_resetTimer, &QTimer::timeout, this, &PPTModule::resetUI);
    m_restoreTimer.setSingleShot(true);
    m_restoreTimer.setInterval(kRestoreDelayMs);
    connect(&m_restoreTimer, &QTimer::timeout, this, &PPTModule::showRestoredPlace);
    connect(m_bridge, &PPTJsBridgeBase::onPPTInited, this, &PPTModule::onWebPptInited);
    if (m_teacher) {
        connect(m_bridge, &PPTJsBridgeBase::onAnimationSwitch, this, &PPTModule::onAnimationSwitch);
        // Sent from the player's own report, so a slide counts once the player stands on it. The
        // bridge has already moved on by then, which is why the slide left comes as an argument.
        connect(m_bridge, &PPTJsBridgeBase::sigSlideChange, this,
                [this](int oldSlide, int newSlide) {
                    reportSlide(PPTSlideReport::SlideLeft, oldSlide);
                    reportSlide(PPTSlideReport::SlideShown, newSlide);
                });
    }
    connect(m_webView, &DWebEngineView::sigErrorLog, this, &PPTModule::onProcessWebErrorLog);
    // A failed load forgets its address; otherwise the next loadPPT would take that page for one
    // still on its way and not open it again.
    connect(m_webView, &DWebEngineView::loadFinished, this, [this](bool ok) {
        if (!ok)
            m_loading.clear();
    });
    connectManagers();
    makeShortcuts();
}

PPTModule::~PPTModule()
{
    // Only the class deck's controller is released along with its module; a cloud module leaves
    // its controller as it is.
    if (!m_cloud && m_controller)
        m_controller->release();
}

void PPTModule::buildNavigator()
{
    m_navigator = new PPTNavigator(this);
    m_layout->addWidget(m_navigator, Qt::AlignLeft | Qt::AlignBottom,
                        QMargins(px(22), 0, 0, px(12)));
    connect(m_navigator, &PPTNavigator::sigPrevSlide, this, [this] { onPrevSlide(); });
    connect(m_navigator, &PPTNavigator::sigNextSlide, this, [this] { onNextSlide(); });
    connect(m_navigator, &PPTNavigator::sigPrevStep, this, [this] { onPrevAnimation(); });
    connect(m_navigator, &PPTNavigator::sigNextStep, this, [this] { onNextAnimation(); });
    connect(m_navigator, &PPTNavigator::sigNote, this, &PPTModule::toggleNote);
    connect(m_navigator, &PPTNavigator::sigPageEdited, this, &PPTModule::commitPageNumber);
}

QWidget *PPTModule::navigator() const
{
    return m_navigator;
}

// The gate shared by the button slots and the step keys: after disableUI the keys are refused like
// the buttons, so a second step does not start before the player answers or the timer ends.
// Students have no navigator and get false.
bool PPTModule::takes(PPTNavigator::Button button) const
{
    return m_navigator && m_navigator->isButtonEnabled(button);
}

void PPTModule::connectManagers()
{
    // Notes for class and cloud decks both come through this one manager; updatePPTNote picks out
    // its own deck by resource id.
    connect(TeacherPPTManager::instance(), &PPTManagerBase::sigReceivePPTNote, this,
            &PPTModule::updatePPTNote);
    // The two managers are different types, so one is cast to the base to give both branches of
    // the choice a common type.
    PPTManagerBase *teacher = m_cloud
        ? static_cast<PPTManagerBase *>(TeacherCloudPPTManager::instance())
        : TeacherPPTManager::instance();
    PPTManagerBase *student = m_cloud
        ? static_cast<PPTManagerBase *>(StudentCloudPPTManager::instance())
        : StudentPPTManager::instance();
    if (m_teacher) {
        connect(teacher, &PPTManagerBase::onInitPPTControlStatus, this,
                &PPTModule::initTeacherPPTControlStatus);
        if (m_cloud)
            connect(TeacherCloudPPTManager::instance(), &TeacherCloudPPTManager::onChangePPT, this,
                    &PPTModule::onChangeCloudFile);
        // The teacher's module drives the deck, so it does not follow the student manager's moves
        // connected below.
        return;
    }
    connect(student, &PPTManagerBase::onInitPPTControlStatus, this,
            &PPTModule::initStudentPPTControlStatus);
    connect(student, &PPTManagerBase::onChangePPT, this, &PPTModule::onChangeStudentPPT);
    connect(student, &PPTManagerBase::onChangePageIndex, this,
            &PPTModule::onChangeStudentPageIndex);
    connect(student, &PPTManagerBase::onChangeAnimationIndex, this,
            &PPTModule::onChangeStudentAnimationIndex);
}

void PPTModule::makeShortcuts()
{
    PPTShortcuts::Actions actions;
    actions.back = [this] {
        if (takes(PPTNavigator::Button::PrevStep)) {
            keepOwnMove();
            m_bridge->prevStep();
            disableUI();
        }
    };
    actions.forward = [this] {
        if (takes(PPTNavigator::Button::NextStep)) {
            keepOwnMove();
            m_bridge->nextStep();
            disableUI();
        }
    };
    // No check with takes() is needed here, as commitPageNumber looks at the page box itself.
    actions.commit = [this] {
        commitPageNumber();
    };
    PPTShortcuts::install(this, isTeacher(), actions);
}

void PPTModule::loadPPT()
{
    // A ready page is left alone, so a caller that wants another page must clear m_inited first.
    if (m_inited || !m_webView || m_deck.playerUrl.isEmpty())
        return;
    // Done before the address is chosen, so that a package unpacked since the last call is played
    // instead of the deck's address.
    takeUnpackedFolder();
    if (isTeacher() && m_deck.noteFlag == 1)
        TeacherPPTManager::instance()->requestPPTNote(m_deck.resourceId);
    const QString local = PPTDeckPage::localPlayerPage(m_deck.localFolder);
    const QUrl address = local.isEmpty() ? QUrl(m_deck.playerUrl) : QUrl::fromLocalFile(local);
    if (local.isEmpty() && !m_cloud && !m_deck.deckFolder.isEmpty())
        LOG(WARNING) << "slide player on the deck's address page, not on its package "
                     << m_deck.deckFolder.toStdString() << " (not unpacked yet)";
    // Only the class's deck is recorded in the class model; a cloud deck leaves these fields
    // untouched.
    if (!m_cloud) {
        classroomModel()->localDeckInUse = !local.isEmpty();
        classroomModel()->pptInfo.localDeck = local.isEmpty() ? 0 : 1;
    }
    // The player page carries the bridge: it comes from the class's hosts, our resources
    // or the deck's own unpacked folder, nothing else.
    DWebNavigationFilter filter;
    filter.setHosts(classWebHosts());
    // The folder let in is the page's own: for D:/deck/keslide/play.html it is D:/deck/keslide,
    // not D:/deck.
    if (!local.isEmpty())
        filter.setLocalFolders({ QFileInfo(local).absolutePath() });
    m_webView->setNavigationFilter(filter);
    // The same page already on its way is not started again (a deck change and the page
    // being shown may both ask for it before the player is ready).
    if (m_loading != address.toString()) {
        // A refused address is not stored in m_loading, so a later call tries it again.
        if (!m_webView->open(address)) {
            LOG(WARNING) << "slide player page refused: " << address.toString().toStdString();
            return;
        }
        m_loading = address.toString();
    }
    m_webView->show();
}

bool PPTModule::takeUnpackedFolder()
{
    // A folder once taken stays until a deck change clears it. The false also tells
    // adoptUnpackedDeck that there is no move to make.
    if (m_cloud || !m_deck.localFolder.isEmpty())
        return false;
    const ClassroomModel *model = classroomModel();
    // The ids must match, or another deck's files would be played under this deck's id. A folder
    // without a player page yet is left for a later call.
    if (!model || model->pptInfo.resourceId != m_deck.resourceId
        || PPTDeckPage::localPlayerPage(model->pptInfo.localFolder).isEmpty())
        return false;
    m_deck.localFolder = model->pptInfo.localFolder;
    return true;
}

void PPTModule::adoptUnpackedDeck()
{
    // A finished download and joining the classroom both lead here; the later call finds the
    // folder already taken and stops, so the player is not reloaded a second time.
    if (!takeUnpackedFolder())
        return;
    LOG(INFO) << "deck unpacked, the player moves to it: " << m_deck.localFolder.toStdString();
    if (m_deck.playerUrl.isEmpty())
        return; // the first page shown will be the unpacked one
    // Must be read before startOver, which sets the bridge's slide and step to 0. A student's
    // module already holds the place it was last told.
    if (m_inited && isTeacher()) {
        // The teacher's own place: the new page comes back to it, and tells the class so.
        m_pageIndex = m_bridge->currentSlide();
        m_animationIndex = m_bridge->currentStep();
    }
    // Until it is back there, the slide canvas shows the new page's first slide with it.
    m_bridge->startOver();
    m_inited = false;
    loadPPT();
}

void PPTModule::onWebPptInited()
{
    LOG(INFO) << "onWebPptInited";
    // The page has arrived, so a later request for the same address, after m_inited is cleared,
    // opens it anew.
    m_loading.clear();
    if (isTeacher()) {
        m_navigator->showPageBox();
        emit sigPPTInited(m_bridge->slideCount());
    }
    // Set before the call below, which does nothing while the player is not ready.
    m_inited = true;
    restorePPTStatus();
}

// Called both when the player is ready and when the teacher's stored place arrives, in either
// order. A call before the player is ready returns, and onWebPptInited makes it again.
void PPTModule::restorePPTStatus()
{
    if (!m_inited)
        return;
    LOG(INFO) << "restorePPTStatus, slide:" << m_pageIndex << "scene:" << m_animationIndex;
    // Runs even when there is no place to restore, so that the teacher's canvas, page number and
    // buttons match the new page.
    onAnimationSwitch();
    // Both fields start at -2, which means that no place has been given yet; the player then stays
    // where it is.
    if (m_pageIndex == -2 || m_animationIndex == -2)
        return;
    if (isTeacher())
        reportSlide(PPTSlideReport::SlideShown, m_pageIndex);
    // The place is read when the wait ends: a student's may have moved on meanwhile (the
    // teacher's own move drops the wait, keepOwnMove).
    m_restoreTimer.start();
}

void PPTModule::keepOwnMove()
{
    // A restored place still waiting is older than the teacher's own move: shown after
    // it, it would take his player (and the class) back there, while his canvas and the
    // question bank went on with him.
    if (!m_restoreTimer.isActive())
        return;
    LOG(INFO) << "restored place dropped: the teacher moved the deck himself";
    m_restoreTimer.stop();
    // The class still holds the restored step: his move tells his own.
    m_bridge->tellStepWithNextMove();
}

void PPTModule::showRestoredPlace()
{
    const int page = m_pageIndex;
    const int step = m_animationIndex;
    m_bridge->gotoSlide(page);
    QPointer<PPTJsBridgeISpring> bridge = m_bridge;
    // The jump is posted, so it runs from the event loop after the slide call has been sent: page
    // 3, step 2 gives jumpToSlide(3), then jumpToScene(3,2). Page and step are copied so that both
    // calls name one place, and with the bridge as context the jump is dropped if the bridge is
    // gone.
    QTimer::singleShot(0, m_bridge, [bridge, page, step] { bridge->jumpToScene(page, step); });
}

void PPTModule::onAnimationSwitch()
{
    // restorePPTStatus and showEvent call this for students too, who have no navigator; their
    // canvas follows onChangeStudentPageIndex.
    if (!isTeacher())
        return;
    LOG(INFO) << "onAnimationSwitch";
    const int slide = m_bridge->currentSlide();
    if (m_controller)
        m_controller->loadPage(slide, m_deck.resourceId);
    // The bridge counts slides from 0, the page box and sigSelectPPT from 1: slide 0 is page 1.
    m_navigator->showPlace(slide + 1, m_bridge->slideCount());
    emit sigSelectPPT(slide + 1);
    // The player has answered, so the buttons return now and the pending timer is not needed.
    m_resetTimer.stop();
    resetUI();
}

void PPTModule::commitPageNumber()
{
    QLineEdit *box = m_navigator ? m_navigator->pageBox() : nullptr;
    if (!isTeacher() || !box || !box->isEnabled())
        return;
    // Text that is not a number gives 0, which the range check below turns away like any other
    // page outside the deck.
    const int typed = box->text().toInt();
    const int shown = m_bridge->currentSlide() + 1;
    if (typed == shown)
        return;
    // With 10 slides, 1 to 10 pass; 0 and 11 put the current page back into the box, and a
    // restored place still waiting is not dropped.
    if (typed - 1 < 0 || typed - 1 >= m_bridge->slideCount()) {
        box->setText(QString::number(shown));
        emit sigSelectPPT(shown);
    } else {
        keepOwnMove();
        m_bridge->gotoSlide(typed - 1);
        const QJsonObject report { { QStringLiteral("button_name"), QStringLiteral("跳页") },
                                   { QStringLiteral("page_name"), QStringLiteral("教室页") },
                                   { QStringLiteral("page_index"), typed } };
        Stavelog::instance()->report(
            QStringLiteral("用户点击文本框"),
            QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact)));
        disableUI();
    }
    box->clearFocus();
}

void PPTModule::onPrevSlide(bool)
{
    if (!isTeacher() || !takes(PPTNavigator::Button::PrevSlide))
        return;
    // The slide and step slots keep this order: drop a waiting restored place first, so that the
    // player's report of this move already carries the step the class lacks, then move, then turn
    // the buttons off until that report.
    keepOwnMove();
    m_bridge->prevSlide();
    disableUI();
}

void PPTModule::onNextSlide(bool)
{
    if (!isTeacher() || !takes(PPTNavigator::Button::NextSlide))
        return;
    keepOwnMove();
    m_bridge->nextSlide();
    disableUI();
}

void PPTModule::onPrevAnimation(bool)
{
    if (!isTeacher() || !takes(PPTNavigator::Button::PrevStep))
        return;
    keepOwnMove();
    m_bridge->prevStep();
    disableUI();
}

void PPTModule::onNextAnimation(bool)
{
    if (!isTeacher() || !takes(PPTNavigator::Button::NextStep))
        return;
    keepOwnMove();
    m_bridge->nextStep();
    disableUI();
}

void PPTModule::onGotoSlide(int index)
{
    // Checked before keepOwnMove, since an index outside the deck makes no move and must not
    // cancel a restored place.
    if (index < 0 || index >= m_bridge->slideCount())
        return;
    keepOwnMove();
    m_bridge->gotoSlide(index);
    disableUI();
}

void PPTModule::disableUI()
{
    if (!m_navigator)
        return;
    m_navigator->disableAll();
    // Starting a running timer begins its 1000 ms again, so after several quick moves the wait
    // counts from the last one.
    m_resetTimer.start();
}

void PPTModule::resetUI()
{
    if (!m_navigator)
        return;
    // The bridge answers yes to both step directions at any place, while the slide answers depend
    // on where the deck stands: on slide 0 of 10 there is a next slide but no previous one.
    // m_noteEnabled is passed along so that the note button keeps its state.
    m_navigator->enableAll(m_bridge->canPrevStep(), m_bridge->canNextStep(),
                           m_bridge->canPrevSlide(), m_bridge->canNextSlide(), m_noteEnabled);
}

void PPTModule::initTeacherPPTControlStatus(const QString &url, const QString &name, int resourceId,
                                            int pageIndex, int animationIndex)
{
    // Stored first, because restorePPTStatus below reads the place from these fields.
    m_pageIndex = pageIndex;
    m_animationIndex = animationIndex;
    LOG(INFO) << "initTeacherPPTControlStatus restore, slide:" << pageIndex
              << "scene:" << animationIndex;
    // A status that is empty or belongs to another deck is cleared and set anew. A cloud module
    // passes on the address it was just given; the class's deck passes its own from m_deck.
    if (url.isEmpty() || url != m_deck.playerUrl || resourceId != m_deck.resourceId) {
        if (m_cloud) {
            TeacherCloudPPTManager::instance()->clearPPTStatus();
            TeacherCloudPPTManager::instance()->setPPTUrl(url, name, resourceId, 0);
            emit sigCloudName(name);
        } else {
            TeacherPPTManager::instance()->clearPPTStatus();
            TeacherPPTManager::instance()->setPPTUrl(m_deck.playerUrl, m_deck.resourceId);
            if (!classroomModel()->preview)
                PPTTiku::instance()->getAllBoardData(classroomModel()->liveId, m_deck.resourceId);
        }
        LOG(INFO) << "initTeacherPPTControlStatus change";
    }
    m_name = name;
    // Has an effect only if the player is already ready; otherwise onWebPptInited restores the
    // same fields later.
    restorePPTStatus();
    const RoomStatusManager *status = RoomStatusManager::instance();
    // Loads the page only while the room is showing this kind of deck; otherwise showEvent loads
    // it.
    if (m_cloud ? status->isCloudMode() : status->isPPTMode())
        loadPPT();
}

void PPTModule::initStudentPPTControlStatus(const QString &url, const QString &name, int resourceId,
                                            int pageIndex, int animationIndex)
{
    Q_UNUSED(name)
    LOG(INFO) << "initStudentPPTControlStatus restore";
    // The order matters: a new deck sets page and step to 0, so it comes before both, and the
    // step's jump uses the page stored just before it. For page 4, step 2 the jump is to scene
    // (4,2).
    onChangeStudentPPT(url, resourceId);
    onChangeStudentPageIndex(pageIndex);
    onChangeStudentAnimationIndex(animationIndex, true);
    LOG(INFO) << "initStudentPPTControlStatus restore end";
}

void PPTModule::onChangeStudentPPT(const QString &url, int resourceId)
{
    // Checked against the class's hosts before the deck becomes the room's: once it is,
    // its own host counts among them.
    DWebNavigationFilter classPages;
    classPages.setHosts(classWebHosts());
    QString reason;
    // A refused address returns before anything is changed, so the present deck and its place
    // stay.
    if (!classPages.accepts(QUrl(url), &reason)) {
        LOG(WARNING) << "slide player page refused: " << url.toStdString() << " ("
                     << reason.toStdString() << ")";
        return;
    }
    // The old folder must go, or loadPPT would play the old deck's files under the new id. The
    // same deck sent again keeps its folder and place.
    if (resourceId != m_deck.resourceId) {
        m_deck.packageUrl.clear();
        m_deck.deckFolder.clear();
        m_deck.localFolder.clear();
        m_pageIndex = 0;
        m_animationIndex = 0;
    }
    m_deck.playerUrl = url;
    m_deck.resourceId = resourceId;
    // The deck becomes the class model's: with the folder the preparation unpacked it to,
    // when that is this deck (else the model would forget the folder it found on disk).
    takeUnpackedFolder();
    if (!m_cloud)
        ConfigManager::instance()->setStudentPPTInfo(m_deck);
    // Lets loadPPT past its first check, and keeps page and step changes from the player until the
    // new page reports its deck.
    m_inited = false;
    loadPPT();
    if (!classroomModel()->preview)
        PPTTiku::instance()->getAllBoardData(ConfigManager::instance()->getRoomInfo()->liveId,
                                             resourceId);
    LOG(INFO) << "onChangeStudentPPT:" << url.toStdString() << "," << resourceId;
    // Until the teacher names a slide the player stands on the deck's first: the slide
    // canvas stands there too, so that a pen given meanwhile draws on that slide and what
    // is drawn on it travels.
    if (m_controller && (m_pageIndex == -2 || m_pageIndex == 0))
        m_controller->loadPage(0, m_deck.resourceId);
}

void PPTModule::onChangeStudentPageIndex(int pageIndex)
{
    m_pageIndex = pageIndex;
    // The -2 is stored, so nothing will be restored, but canvas and player stay on their slide.
    if (pageIndex == -2)
        return;
    if (m_controller)
        m_controller->loadPage(pageIndex, m_deck.resourceId);
    LOG(INFO) << "onChangeStudentPageIndex:" << pageIndex;
    // The canvas has turned already; a player that is not ready is taken to the stored page by the
    // restore.
    if (m_inited)
        m_bridge->gotoSlide(pageIndex);
}

void PPTModule::onChangeStudentAnimationIndex(int animationIndex, bool jump)
{
    m_animationIndex = animationIndex;
    if (m_inited && animationIndex != -2) {
        // The teacher's bridge clears the jump flag only for a move of exactly one step on the
        // same slide: 3 to 4 is played as the next step, while 3 to 6 or a step back jumps to the
        // exact scene.
        if (jump)
            m_bridge->jumpToScene(m_pageIndex, animationIndex);
        else
            m_bridge->nextStep();
    }
    LOG(INFO) << "onChangeStudentAnimationIndex:" << animationIndex << " jump:" << jump;
}

void PPTModule::onChangeCloudFile(const QString &url, int resourceId, const QString &name)
{
    // The same file chosen again does not reload the player; the teacher's present slide and step
    // are written to the manager again instead.
    if (resourceId == m_deck.resourceId) {
        if (isTeacher()) {
            TeacherCloudPPTManager::instance()->setPageIndex(m_bridge->currentSlide());
            TeacherCloudPPTManager::instance()->setAnimationIndex(m_bridge->currentStep(), true);
        }
        return;
    }
    // A module keeps the first cloud deck it gets: once it holds an id of 1 or more, other files
    // are ignored.
    if (m_deck.resourceId >= 1)
        return;
    m_deck.playerUrl = url;
    m_deck.resourceId = resourceId;
    m_deck.name = name;
    m_name = name;
    // Makes loadPPT ask for this deck's notes on the teacher's client.
    m_deck.noteFlag = 1;
    m_inited = false;
    loadPPT();
    LOG(INFO) << "onChangeCloudFile:" << url.toStdString() << "," << resourceId;
}

void PPTModule::updatePPTNote(int resourceId, bool enable)
{
    if (resourceId != m_deck.resourceId)
        return;
    // Kept as well as shown, because resetUI hands it to the navigator each time the buttons come
    // back.
    m_noteEnabled = enable;
    if (m_navigator)
        m_navigator->setNoteEnabled(enable);
    PPTNoteWindow::refillIfShown(m_deck.resourceId, m_bridge->currentSlide(), m_name);
}

void PPTModule::toggleNote()
{
    PPTNoteWindow::toggle(m_deck.resourceId, m_bridge->currentSlide(), m_name);
}

void PPTModule::onProcessWebErrorLog(const QString &message)
{
    if (!message.contains(QLatin1String(kPlayerFault)))
        return;
    LOG(ERROR) << "onProcessWebErrorLog ispring error, reload web";
    m_inited = false;
    // Read from the player for teacher and student alike, before startOver sets both to 0; when
    // the page is ready again, the restore returns to this place.
    m_pageIndex = m_bridge->currentSlide();
    m_animationIndex = m_bridge->currentStep();
    // Until it is back there, the slide canvas shows the new page's first slide with it.
    m_bridge->startOver();
    // Marks the address as on its way, so that a loadPPT for it during the reload does not open it
    // a second time.
    m_loading = m_webView->url().toString();
    m_webView->reload();
}

void PPTModule::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loads a deck that arrived while the module was hidden; does nothing when the player is
    // ready.
    loadPPT();
    if (m_cloud) {
        // A cloud deck asks for its canvas at each showing and puts it back at place 2, after
        // placeholder and player.
        m_canvasView
            = m_controller ? m_controller->canvasView(this, QStringLiteral("ppt")) : nullptr;
        if (m_canvasView) {
            m_layout->removeWidget(m_canvasView);
            m_layout->insertWidget(2, m_canvasView, Qt::AlignCenter, QMargins());
        }
        // Makes the controller load this deck's current slide into the canvas on the teacher's
        // client.
        onAnimationSwitch();
        if (m_navigator) {
            m_navigator->setFixedSize(px(183), px(34));
            m_navigator->show();
            // Raised after the canvas has been put back, so that the canvas does not cover the
            // navigator.
            m_navigator->raise();
        }
    } else if (isTeacher()) {
        // Showing the class's deck again is announced as a slide change even though the slide is
        // the same.
        emit TeacherPPTManager::instance()->sigPPTSlideChange(m_deck.resourceId,
                                                              m_bridge->currentSlide(), QString());
    }
    // Before the player is ready nothing is reported here; restorePPTStatus reports the restored
    // slide later.
    if (m_inited)
        reportSlide(PPTSlideReport::SlideShown, m_bridge->currentSlide());
}

void PPTModule::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The counterpart of the report in showEvent: a deck that is not ready has no slide to leave.
    if (m_inited)
        reportSlide(PPTSlideReport::SlideLeft, m_bridge->currentSlide());
}

void PPTModule::reportSlide(PPTSlideReport::Action action, int slide) const
{
    // The role is checked here because showEvent and hideEvent also call this on a student's
    // client, which sends no reports.
    if (isTeacher())
        PPTSlideReport::send(action, m_deck.resourceId, slide);
}
