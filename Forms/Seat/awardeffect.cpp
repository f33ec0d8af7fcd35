/*
 * Plays an award animation with its sound over the parent widget, optionally with a score line.
 * The constructor prepares the children hidden, and showEffect starts the animation, fills in the
 * score and plays the sound. The sound goes through the RTC engine or the widget's own media
 * player, depending on a local setting that both methods read. layoutEffect places the animation
 * and the score line by hand, after a resize and whenever showEffect has changed something.
 */
#include "Forms/Seat/awardeffect.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/sequenceframeanimation.h"
#include "roomcore/awardmanager.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/localsetting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"
#include "utilcore/pathutil.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QUrl>

namespace {

constexpr int kFrame = 300; // sheet pixels
constexpr int kFrameMs = 60;
const char kSound[] = "award_sonud.mp3";

} // namespace

QPixmap AwardEffect::cupSheet()
{
    return QPixmap(QStringLiteral(":/seat/res/default/seat/award_cup_sheet.png"));
}

QPixmap AwardEffect::treasureSheet()
{
    return QPixmap(QStringLiteral(":/seat/res/default/seat/award_treasure_sheet.png"));
}

AwardEffect::AwardEffect(QWidget *parent, bool cup, bool withScore)
    : QWidget(parent)
    , m_cup(cup)
    , m_withScore(withScore)
{
    setObjectName(cup ? QStringLiteral("awardCup") : QStringLiteral("awardTreasure"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Clicks pass through to the widgets underneath while the effect is showing.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new FloatLayout(this);
    auto *bg = named(new QWidget(this), "bg");
    bg->setAttribute(Qt::WA_StyledBackground);
    // Only the background goes into the layout; the animation and the score line stay out of it,
    // and layoutEffect sets their positions.
    layout->addWidget(bg);
    m_animation = new SequenceFrameAnimation(this);
    m_animation->resize(px(140), px(140));
    m_animation->setSequence(cup ? cupSheet() : treasureSheet(), kFrame, kFrame, kFrameMs);
    m_animation->hide();
    // Takes the parent's size once; a later resize of the parent does not change it.
    if (parent)
        setFixedSize(parent->size());
    // The player is set up only when it will be used. With RTC playback playStateChanged is not
    // connected, so the end of the sound does not hide the animation.
    if (!LocalSetting::instance()->isPlayAudioFileByRtc()) {
        m_player.setMedia(QUrl(QStringLiteral("qrc:/effec/res/default/effect/award_sonud.mp3")));
        m_player.setVolume(10);
        connect(&m_player, &QMediaPlayer::stateChanged, this, &AwardEffect::playStateChanged);
    }
    if (withScore) {
        m_scoreBg = named(new QLabel(this), "scoreBg");
        m_scoreBg->setFixedSize(px(145), px(36));
        m_scoreBg->hide();
        auto *row = new QHBoxLayout(m_scoreBg);
        row->setContentsMargins(px(18), px(9), px(18), px(9));
        m_tip = named(new QLabel(tr("get reward"), m_scoreBg), "tip");
        m_score = named(new QLabel(m_scoreBg), "score");
        row->addWidget(m_tip);
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        row->addWidget(m_score);
        // The score line disappears together with the last frame.
        connect(m_animation, &SequenceFrameAnimation::sigAnimationFinished, m_scoreBg,
                &QWidget::hide);
    }
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/widget/AwardEffect"))));
}

void AwardEffect::showEffect()
{
    show();
    m_animation->show();
    m_animation->start();
    if (m_withScore && m_scoreBg) {
        const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
        const int limit = model ? model->awardLimit : 0;
        const int perTrophy = model ? model->scorePerTrophy : 0;
        const int perTreasure = model ? model->scorePerTreasure : 0;
        const int own = AwardManager::instance()->getUserCup(UserManager::instance()->userId());
        // Only cups have a maximum, and the count must exceed it: with a limit of 5, a user with 5
        // cups still sees the score and one with 6 sees the message. A treasure shows its score
        // whatever the count.
        if (m_cup && own > limit) {
            m_tip->setText(tr("reward reached to max"));
            m_scoreBg->setFixedWidth(px(185));
            m_score->hide();
        } else {
            m_score->setText(QStringLiteral("+%1").arg(m_cup ? perTrophy : perTreasure));
            m_score->show();
        }
        m_scoreBg->show();
        // The width may just have changed, so the line has to be centred again.
        layoutEffect();
    }
    if (LocalSetting::instance()->isPlayAudioFileByRtc()) {
        // Without an engine the effect runs silently.
        if (RtcEngineBase *rtc = RtcEngineManager::instance()->engine())
            rtc->playEffectFile(PathUtil::getBinDir() + QDir::separator() + QLatin1String(kSound),
                                1, 0, 0.1);
    } else {
        m_player.play();
    }
    layoutEffect();
}

// The sound has ended: the animation ends with it, even with frames left.
void AwardEffect::playStateChanged(QMediaPlayer::State state)
{
    if (state == QMediaPlayer::StoppedState)
        m_animation->hide();
}

void AwardEffect::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutEffect();
}

// The animation is a square of 14/15 of the effect's height (at most 400), centred; the
// score line sits over its lower part.
void AwardEffect::layoutEffect()
{
    const QWidget *over = parentWidget();
    // The height comes from the parent when there is one, while the centring below uses this
    // widget's own size.
    const int h = qMin(over ? over->height() : height(), 400);
    // The division comes first and drops the remainder: 200 gives 13 * 14 = 182, and the cap of
    // 400 gives 364 before scaling. A height below 15 gives 0.
    const int side = static_cast<int>((h / 15 * 14) * DpiUtil::factor());
    m_animation->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
    if (m_withScore && m_scoreBg) {
        // QRect::bottom() is the last row inside, hence the + 1. At a height of 280 and a factor
        // of 1 the side is 252, the animation ends at 266, and the line starts 100 higher, at 166.
        const int top = m_animation->geometry().bottom() + 1 - h * 50 / 140;
        m_scoreBg->move((width() - m_scoreBg->width()) / 2, top);
    }
}
