#pragma once

class QObject;

// Old Windows versions lack the audio runtime that video playback needs: when it is
// missing, offer to install it from the program folder and wait for the installer.
// Nothing happens on other systems.
void offerAudioRuntime(QObject *installerParent);
