/*
 * Chooses between two modal windows by the room information and blocks in exec() until the chosen
 * one closes. Both windows live on the stack, so a pointer passed to shown must not be kept after
 * the return.
 */
#include "app/managers/replaylauncher.h"

#include "Dialogs/PlaybackDialog/playbackdialog.h"
#include "Forms/Replay/replaywidget.h"

#include "roomcore/configmanager.h"
#include "roomcore/rtcenginemanager.h"

#include <glog/logging.h>

bool runReplay(const std::function<void()> &replayReached,
               const std::function<void(QDialog *)> &shown)
{
    ConfigManager *config = ConfigManager::instance();
    if (!config->getRoomInfo()->interactiveReplay) {
        PlayBackDialog playback(nullptr, config->getPlaybackVideoList());
        playback.playVideoAt(0);
        if (shown)
            shown(&playback);
        playback.exec();
        return true;
    }
    LOG(INFO) << "init rtc engine ...";
    // The engine comes before the window: on failure neither callback has run.
    if (!RtcEngineManager::instance()->initEngine(rtc::RtcTypeFenz)) {
        LOG(ERROR) << "init fenz engine error";
        return false;
    }
    LOG(INFO) << "init rtc engine success!";
    ReplayWidget replay(nullptr);
    // The lambda holds a reference to the parameter; with replay as context the connection ends
    // before that reference does.
    QObject::connect(&replay, &ReplayWidget::sigReplayReached, &replay, [&replayReached] {
        if (replayReached)
            replayReached();
    });
    if (shown)
        shown(&replay);
    replay.exec();
    return true;
}
