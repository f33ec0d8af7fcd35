/*
 * Drives one pick after another from the teacher's side: startSelect opens the idle reel,
 * onSelectClick has RandomSelectManager choose and starts the spin, and a timer ends it in
 * onScrollStop. The choice is known before the reel moves; the spin only presents it. m_chosenId
 * names the student for the stage and microphone buttons, which are enabled only once the reel has
 * stopped. m_picked lets onUserRemove react only to a settled pick.
 */
#include "Dialogs/RandomSelectDialog/randomselectwidget.h"

#include "Dialogs/RandomSelectDialog/randomscrollwidget.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/roundedpopup.h"
#include "app/Global/windownames.h"
#include "app/Util/commonhelper.h"
#include "managers/UserVideoManager/uservideomanager.h"

#include "roomcore/actiontracting.h"
#include "roomcore/membermanager.h"
#include "roomcore/randomselectmanager.h"
#include "roomcore/stagemanager.h"
#include "stavelog/stavelog.h"

#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <glog/logging.h>

namespace {

const char kImages[] = ":/board/res/default/board/randomselect/";
const char kStageOff[] = "up_gray.png";
const char kStageDown[] = "up_normal.png";
const char kStageUp[] = "up_on.png";
const char kMicOff[] = "ic_mute_gray.png";
const char kMicOn[] = "Group 1619.png";
const char kMicMuted[] = "Group 1620.png";
const char kPick[] = "select_btn.png";
// The panel picture's rounded corners, its colour at the rim, and the round close button's
// radius (the button's picture is a disc on a clear square).
constexpr int kPanelRadius = 18;
const QColor kPanelRim(0xE2, 0xA2, 0x3B);
constexpr int kCloseRadius = 16;
const char kPickOff[] = "select_btn_disable.png";
const char kPicking[] = "selecting_btn.png";
const char kPickAgain[] = "select_second_btn.png";

QString imagePath(const char *image)
{
    return QLatin1String(kImages) + QString::fromUtf8(image);
}

// The header's pill, scaled to the label, with its words written on it in the label's font
// right of the pill's person: the picture carries no lettering of its own.
QPixmap headerPicture(QLabel *header, const QString &words)
{
    constexpr int kPersonWidth = 26;
    constexpr int kEndMargin = 6;
    QPixmap picture = QPixmap(imagePath("selector_rect.png"))
                          .scaled(header->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Applies the style sheet first, so that header->font() below is the font the label really
    // uses. The caller must have set the label's size and sheet by then.
    header->ensurePolished();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(header->font());
    painter.setPen(Qt::white);
    // For the 120-pixel header this leaves 120 - 26 - 6 = 88 pixels for the words; longer ones are
    // elided.
    const QRect room(kPersonWidth, 0, picture.width() - kPersonWidth - kEndMargin,
                     picture.height());
    painter.drawText(room, Qt::AlignCenter,
                     painter.fontMetrics().elidedText(words, Qt::ElideRight, room.width()));
    return picture;
}

} // namespace

RandomSelectWidget::RandomSelectWidget(QWidget *parent)
    : TDialog(parent, true)
{
    setObjectName(WindowName::RandomSelectWidget);
    setWindowTitle(QStringLiteral("Form"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(464, 340);
    setStyleSheet(QStringLiteral("QPushButton { border: none; }"));

    auto *background = named(new QLabel(this), "bg");
    background->setGeometry(35, 25, 410, 294);
    background->setStyleSheet(
        QStringLiteral("background-image: url(%1);\nbackground-color: rgba(255, 255, 255, 0);")
            .arg(imagePath("selector_random.png")));
    auto *frame = named(new QFrame(this), "frame");
    frame->setGeometry(35, 25, 464, 341);
    frame->setStyleSheet(QStringLiteral("background: transparent;"));

    // Bottom to top: stage, microphone, pick, reel, header, close.
    m_stage = makeButton(frame, "upstage_btn", QRect(240, 83, 45, 45));
    m_mic = makeButton(frame, "mic_btn", QRect(290, 83, 45, 45));
    m_pick = makeButton(frame, "select_btn", QRect(27, 204, 340, 80));
    auto *reelHost = named(new QFrame(frame), "frame_2");
    reelHost->setGeometry(59, 43, 161, 118);
    m_reel = new RandomScrollWidget(reelHost);
    // The reel elides names by its own width, so the width is fixed to the box.
    m_reel->setFixedWidth(reelHost->width());
    m_reel->setGeometry(0, 0, reelHost->width(), reelHost->height());
    // The badge sits in the cream strip between the panel's red rim and the reel's box,
    // centred over the reel: lower, it covered the reel's top name.
    auto *header = named(new QLabel(frame), "label_2");
    header->setFixedSize(120, 21);
    // Centred over the reel: 59 + (161 - 120) / 2 gives x = 79. From y = 16 the badge ends at 37,
    // six pixels above the reel's box.
    header->move(reelHost->x() + (reelHost->width() - header->width()) / 2, 16);
    header->setAlignment(Qt::AlignCenter);
    // In pixels, as the pill it is written on: in points it outgrew the pill at 144 dpi.
    header->setStyleSheet(QStringLiteral("font: 9px \"微软雅黑\"; color: white;"));
    // The picture is painted once, so this must follow the size and the style sheet; a later
    // change to either would not reach it.
    header->setPixmap(headerPicture(header, tr("仅选取在线用户")));
    m_cancel = makeButton(frame, "cancel_btn", QRect(390, 0, 40, 40));
    setImage(m_cancel, "cancle.png");
    setImage(m_stage, kStageOff);
    setImage(m_mic, kMicOff);
    setImage(m_pick, kPick);

    connect(m_pick, &QPushButton::clicked, this, &RandomSelectWidget::onSelectClick);
    connect(m_stage, &QPushButton::clicked, this, &RandomSelectWidget::onUpStageClick);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The pick is ended in the manager before the window goes.
        RandomSelectManager::instance()->sync_stop();
        close();
    });
    connect(m_mic, &QPushButton::clicked, this, &RandomSelectWidget::onMicClick);

    // Around the panel picture the window is clear: translucent where a compositing manager
    // blends it, cut to the panel and its close button on a plain X server, where the clear
    // pixels would show black.
    RoundedPopup::install(this, background, kPanelRadius, kPanelRim);
    // The button's centre lies on the panel's right edge (35 + 390 + 20 = 445 = 35 + 410), so a
    // cut to the panel alone would take off half of the disc.
    RoundedPopup::keepDisc(this, m_cancel, kCloseRadius);
}

// The reel and the pick button both depend on who is online: with nobody there, the reel shows its
// note and picking is disabled. The student buttons wait for the first pick to settle.
void RandomSelectWidget::startSelect()
{
    RandomSelectManager *picker = RandomSelectManager::instance();
    picker->sync_notify();
    m_reel->loadStudents();
    m_reel->showIdle();
    const bool anybody = !picker->getStudentList().empty();
    m_pick->setEnabled(anybody);
    // Enabling and picture are set separately throughout, because the button's sheet has no rule
    // for the disabled state.
    setImage(m_pick, anybody ? kPick : kPickOff);
    setStudentButtonsEnabled(false);
    // Returns at once, unlike exec(), so the caller is not held up while the picker is on show.
    open();
}

// Acts only on the student the reel has stopped on. During a spin m_picked is false and a
// departure changes nothing here. The pick button is left as it is, so the teacher can pick again.
void RandomSelectWidget::onUserRemove(const QString &uid)
{
    if (!m_picked || uid != m_chosenId)
        return;
    m_reel->setMiddleText(tr("student is outline"));
    setStudentButtonsEnabled(false);
    m_picked = false;
}

void RandomSelectWidget::onSelectClick()
{
    Stavelog::instance()->report(
        QStringLiteral("click_button"),
        jsonToString(
            QJsonObject { { QStringLiteral("button_name"), QStringLiteral("随机选人工具选人") } }));
    // Cleared before the new pick, or the departure of the previous student would still overwrite
    // the reel's middle.
    m_picked = false;
    setStudentButtonsEnabled(false);
    RandomSelectManager *picker = RandomSelectManager::instance();
    // The chosen id and name are read only after a successful start, as they belong to that pick.
    if (picker->sync_start()) {
        m_chosenId = picker->getSelectedUserId();
        ActionTracting::instance()->sendTeacherAction(2, m_chosenId, QString());
        // The students' dialogs wait the same kSpinMs, which keeps both reels spinning equally
        // long. With this as context, the call is dropped if the dialog is destroyed first.
        // m_picked turns true only after onScrollStop has put the name in place.
        QTimer::singleShot(RandomSelectManager::kSpinMs, this, [this] {
            onScrollStop();
            m_picked = true;
        });
        // Loaded again because the class may have changed since the picker opened or last spun.
        // List and name must be set before the reel starts.
        m_reel->loadStudents();
        m_reel->setSelectedName(picker->getSelectedUserName());
        m_reel->startScroll();
        setImage(m_pick, kPicking);
        // Keeps a second click from starting another pick and timer during the spin; onScrollStop
        // enables the button again.
        m_pick->setEnabled(false);
        LOG(INFO) << "random pick started: " << m_chosenId.toStdString();
        return;
    }
    // No pick was started although students are there: the reel and the pick button stay as they
    // are for another try. Only an empty class falls through to the idle note and the disabled
    // button.
    if (!picker->getStudentList().empty())
        return;
    m_reel->loadStudents();
    m_reel->showIdle();
    setImage(m_pick, kPickOff);
    m_pick->setEnabled(false);
}

// Decides by the stage's present state, not by the picture on the button. The microphone picture
// changes along with the stage, muted when down and on when up, without a microphone call here.
void RandomSelectWidget::onUpStageClick()
{
    if (StageManager::instance()->isUserStageUp(m_chosenId)) {
        StageManager::instance()->userStageDown(m_chosenId);
        setImage(m_stage, kStageDown);
        setImage(m_mic, kMicMuted);
    } else {
        UserVideoManager::instance()->onForceUpStage(m_chosenId);
        setImage(m_stage, kStageUp);
        setImage(m_mic, kMicOn);
    }
}

void RandomSelectWidget::onMicClick()
{
    if (isMicrophoneOn()) {
        MemberManager::instance()->updateMicrophone(m_chosenId, 0);
        setImage(m_mic, kMicMuted);
    } else {
        MemberManager::instance()->updateMicrophone(m_chosenId, 1);
        setImage(m_mic, kMicOn);
    }
}

// Reads the student's microphone and stage state now, at the end of the spin, so the pictures
// match what the buttons will act on. It does not set m_picked; the timer's function does so
// afterwards.
void RandomSelectWidget::onScrollStop()
{
    m_reel->stopScroll();
    m_pick->setEnabled(true);
    setStudentButtonsEnabled(true);
    ActionTracting::instance()->sendTeacherAction(3, m_chosenId, QString());
    setImage(m_mic, isMicrophoneOn() ? kMicOn : kMicMuted);
    setImage(m_stage, StageManager::instance()->isUserStageUp(m_chosenId) ? kStageUp : kStageDown);
    setImage(m_pick, kPickAgain);
}

QPushButton *RandomSelectWidget::makeButton(QWidget *parent, const char *name,
                                            const QRect &geometry)
{
    auto *button = named(new QPushButton(parent), name);
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Replaces the button's whole sheet; the missing border comes from the dialog's own sheet and is
// not lost.
void RandomSelectWidget::setImage(QPushButton *button, const char *image)
{
    button->setStyleSheet(QStringLiteral("background-image: url(%1);background-repeat:no-repeat;"
                                         "background-position:center;")
                              .arg(imagePath(image)));
}

void RandomSelectWidget::setStudentButtonsEnabled(bool enabled)
{
    m_stage->setEnabled(enabled);
    m_mic->setEnabled(enabled);
}

bool RandomSelectWidget::isMicrophoneOn() const
{
    // Only 1 counts as on; with any other value onMicClick switches the microphone on.
    return MemberManager::instance()->getDevice(m_chosenId).microphone == 1;
}
