#pragma once

class RtcEngineBase;

// What the settings dialog remembers of the camera and microphone between runs, put back on
// the engine as a class opens: the virtual background and noise cancellation.  The dialog
// itself only shows the remembered choices when it opens.
namespace RememberedDeviceChoices {

void apply(RtcEngineBase *engine);

} // namespace RememberedDeviceChoices
