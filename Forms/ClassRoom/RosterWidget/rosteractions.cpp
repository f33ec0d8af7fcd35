/*
 * Carries out the clicks on a roster row's stage, microphone and trophy buttons. connectButtons
 * ties each button to its action with a copy of the User; the action stops for an offline member,
 * otherwise calls the room's managers and ends with a click report that names the page. The trophy
 * and microphone actions also send a usage event before they change anything.
 */
#include "Forms/ClassRoom/RosterWidget/rosteractions.h"

#include "BaseWidgets/dstatebutton.h"
#include "app/Util/commonhelper.h"
#include "managers/UserVideoManager/uservideomanager.h"

#include "roomcore/awardmanager.h"
#include "roomcore/eventtracting.h"
#include "roomcore/membermanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/user.h"
#include "stavelog/stavelog.h"

#include <QJsonObject>

namespace RosterActions {

// These texts are sent as page_name in the click reports, so they are log data and must not be
// translated.
const char kTabPage[] = "花名册右侧";
const char kDialogPage[] = "花名册弹窗";

void report(const QString &event, const QString &buttonName, const QString &pageName)
{
    Stavelog::instance()->report(event,
                                 jsonToString({ { QStringLiteral("button_name"), buttonName },
                                                { QStringLiteral("page_name"), pageName } }));
}

int stageStatus(const QString &userId)
{
    // Asked of StageManager at the time of the click, since the copied User may be older than the
    // last stage change.
    return StageManager::instance()->isUserStageUp(userId) ? EventTracting::StageUp
                                                           : EventTracting::StageDown;
}

void trophy(const User &user, const QString &pageName)
{
    if (!user.online)
        return;
    EventTracting::sendEvent(QStringLiteral("LiveTrophy"), EventTracting::DeviceNone, user.userId,
                             stageStatus(user.userId), EventTracting::RosterOpen, QString());
    AwardManager::instance()->addUserCup(user.userId, true);
    report(QStringLiteral("发奖杯点击"), QStringLiteral("奖杯"), pageName);
}

void microphone(const User &user, DStateButton *button, int state, const QString &pageName)
{
    if (!user.online)
        return;
    // Describes the state shown at the click, not the one switched to: a microphone at 1 is sent
    // as DeviceOn although it then goes to 0.
    EventTracting::sendEvent(QStringLiteral("LiveOpSingleAudio"),
                             state != 0 ? EventTracting::DeviceOn : EventTracting::DeviceOff,
                             user.userId, stageStatus(user.userId), EventTracting::RosterOpen,
                             QString());
    const int next = RosterRows::toggled(state);
    button->setState(next);
    MemberManager *members = MemberManager::instance();
    members->updateMicrophone(user.userId, next);
    members->notifyStuShowMicToast(user.userId, next);
    report(QStringLiteral("麦克风点击"), QStringLiteral("麦克风"), pageName);
}

void stage(const User &user, const QString &pageName)
{
    if (!user.online)
        return;
    StageManager *stageManager = StageManager::instance();
    // Read before the change and kept, because the report below names the action by the old state:
    // a student who was on the stage is reported as taken down.
    const bool onStage = stageManager->isUserStageUp(user.userId);
    if (onStage)
        stageManager->userStageDown(user.userId);
    else
        UserVideoManager::instance()->onForceUpStage(user.userId);
    report(QStringLiteral("上台点击"), onStage ? QStringLiteral("下台") : QStringLiteral("上台"),
           pageName);
}

void connectButtons(const RosterRows::MemberButtons &buttons, const User &user,
                    const QString &pageName)
{
    // Each button is also the context object of its connection, so the connection ends with the
    // button and the lambda's microphoneButton pointer is not used after the button is gone.
    DStateButton *microphoneButton = buttons.microphone;
    // The clicked state is ignored here; stage() asks StageManager for the current one.
    QObject::connect(buttons.stage, &DStateButton::stateClicked, buttons.stage,
                     [user, pageName](int) { stage(user, pageName); });
    QObject::connect(microphoneButton, &DStateButton::stateClicked, microphoneButton,
                     [user, microphoneButton, pageName](int state) {
                         microphone(user, microphoneButton, state, pageName);
                     });
    QObject::connect(buttons.trophy, &DStateButton::clicked, buttons.trophy,
                     [user, pageName] { trophy(user, pageName); });
}

} // namespace RosterActions
