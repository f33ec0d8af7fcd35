/*
 * Shows a student the outcome of a submitted answer with a matching sound, then closes itself. The
 * constructor settles the text, picture and sound from the result and the right answers;
 * playResultSound then starts the sound and runs the dialog modally until the timer or the user
 * closes it. Sound goes either through the RTC engine or through a local QMediaPlayer, chosen by a
 * setting that construction, playback and destruction each consult.
 */
#include "Dialogs/AnswerSheetDialog/studentanswersheetresultdialog.h"

#include "app/Controls/roundedpopup.h"

#include "roomcore/configmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "utilcore/pathutil.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr double kRtcVolume = 0.2;
// QMediaPlayer's volume runs from 0 to 100, so this is a fifth of full; the RTC engine is given
// its own value as a fraction.
constexpr int kPlayerVolume = 20;

// Read afresh at each use. The player gets its media in the constructor only when this is false,
// so playback relies on the setting staying the same while the dialog lives.
bool byRtc()
{
    return LocalSetting::instance()->isPlayAudioFileByRtc();
}

// May be null, so callers test it before use; without an engine the result is shown silently.
RtcEngineBase *engine()
{
    return RtcEngineManager::instance()->engine();
}

// How long the result stays; a test run may set it shorter in its test configuration.
int showMs()
{
    return ConfigManager::getTestConfigMs(QStringLiteral("answerResultShowMs"),
                                          StudentAnswerSheetResultDialog::kShowMs);
}

} // namespace

StudentAnswerSheetResultDialog::StudentAnswerSheetResultDialog(bool result,
                                                               const QVector<QString> &rightAnswers,
                                                               QWidget *parent)
    : TDialog(parent, true)
    , m_player(new QMediaPlayer(this))
{
    setObjectName(QStringLiteral("StudentAnswerSheetResultDialog"));
    setScaledFixedSize(400, 274);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setMinimumWidth(scaled(400));
    RoundedPopup::install(this, frame, scaled(30)); // the style sheet's corner radius
    root->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(scaled(20), scaled(16), scaled(20), scaled(20));
    layout->setSpacing(scaled(6));
    auto *sweet = new QPushButton(frame);
    sweet->setObjectName(QStringLiteral("sweet"));
    // The button serves as a picture only. Being disabled also matters to the wrong-answer style
    // below, whose selector matches just the disabled state.
    sweet->setEnabled(false);
    sweet->setFixedSize(scaled(132), scaled(132));
    auto *answerLabel = new QLabel(tr("恭喜你答对了"), frame);
    answerLabel->setObjectName(QStringLiteral("answer_label"));
    auto *rightFrame = new QWidget(frame);
    rightFrame->setObjectName(QStringLiteral("right_answer_frame"));
    auto *rightLayout = new QHBoxLayout(rightFrame);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *rightCaption = new QLabel(tr("正确答案："), rightFrame);
    rightCaption->setObjectName(QStringLiteral("right_answer_lab"));
    auto *rightText = new QLabel(QStringLiteral("B C D"), rightFrame);
    rightText->setObjectName(QStringLiteral("right_answer"));
    rightLayout->addStretch();
    rightLayout->addWidget(rightCaption);
    rightLayout->addWidget(rightText);
    rightLayout->addStretch();
    layout->addWidget(sweet, 0, Qt::AlignHCenter);
    layout->addWidget(answerLabel, 0, Qt::AlignHCenter);
    layout->addWidget(rightFrame);
    setScaledQss(QStringLiteral(":/qss/StudentAnswerSheetResultDialog"));

    const QString folder = PathUtil::getBinDir() + QDir::separator();
    QString sound = QStringLiteral("result_success.mp3");
    // An empty list means the question had no right answer: result is then ignored, the success
    // sound stays and the right-answer row is hidden.
    if (!rightAnswers.isEmpty()) {
        if (result) {
            answerLabel->setText(tr("Congratulations"));
        } else {
            answerLabel->setText(tr("Sorry, keep trying!"));
            sound = QStringLiteral("result_fault.mp3");
            sweet->setStyleSheet(
                QStringLiteral("QPushButton#sweet:disabled{border-image:url(:/dialog/res/default/"
                               "dialog/pic_answer_fault.png);}"));
        }
    } else {
        answerLabel->setText(tr("successful answer!"));
        rightFrame->hide();
    }
    // The RTC engine plays a file from the program's folder, whereas the player below loads the
    // sound of the same name from the Qt resources.
    m_soundPath = folder + sound;
    if (!byRtc()) {
        m_player->setMedia(QUrl(QStringLiteral("qrc:/effec/res/default/effect/") + sound));
        m_player->setVolume(kPlayerVolume);
    }
    QString letters;
    for (const QString &letter : rightAnswers)
        letters += letter + QLatin1Char(' ');
    rightText->setText(letters);
}

StudentAnswerSheetResultDialog::~StudentAnswerSheetResultDialog()
{
    if (byRtc()) {
        if (engine())
            engine()->stopEffectFile();
    } else {
        m_player->stop();
    }
    // Deleting a child explicitly is fine in Qt: it leaves its parent's child list, so the base
    // destructor won't delete it again.
    delete m_player;
}

// Blocks until the dialog closes, because exec runs its own event loop. The sound and the timer
// therefore have to be started before it. With this as the timer's context, close isn't called on
// a dialog that has already been destroyed.
void StudentAnswerSheetResultDialog::playResultSound()
{
    if (byRtc()) {
        if (engine())
            engine()->playEffectFile(m_soundPath, 1, 0, kRtcVolume);
    } else {
        m_player->play();
    }
    // Precise: a coarse timer of this length may fire up to 5 % early.
    QTimer::singleShot(showMs(), Qt::PreciseTimer, this, &QDialog::close);
    exec();
}
