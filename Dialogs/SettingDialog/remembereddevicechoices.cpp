/*
 * Reads the stored noise and background settings and hands them to the engine and then to the
 * matting wrapper.
 */
#include "Dialogs/SettingDialog/remembereddevicechoices.h"

#include "Dialogs/SettingDialog/mattingdialog.h"

#include "roomcore/localsetting.h"
#include "roomcore/mattingwrapper.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"

#include <glog/logging.h>

namespace RememberedDeviceChoices {

void apply(RtcEngineBase *engine)
{
    const LocalSetting *settings = LocalSetting::instance();
    // Without an engine just the noise part is skipped; the background goes through
    // RtcEngineManager.
    if (engine) {
        if (settings->isTarvinNcEnabled()) {
            engine->enableNoiseCancellation();
            engine->enableNoiseSuppression();
        } else {
            engine->disableNoiseCancellation();
            engine->disableNoiseSuppression();
        }
    }
    // No background is how every camera starts.
    const int index = settings->getMattingIndex();
    const QVector<MattingDialog::Choice> choices = MattingDialog::choices();
    // Index 0 needs no call, and a stored index past the end of the list is dropped: with 5
    // choices, 1 to 4 go on.
    if (index <= 0 || index >= choices.size())
        return;
    const MattingDialog::Choice &choice = choices.at(index);
    LOG(INFO) << "the remembered virtual background: " << choice.mattingName.toStdString();
    RtcEngineManager::instance()->mattingWrapper()->onMattingSelect(
        choice.mattingType, choice.mattingName, choice.mattingImage);
}

} // namespace RememberedDeviceChoices
