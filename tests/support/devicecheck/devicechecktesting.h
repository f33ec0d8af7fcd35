// The device check's intervals for its tests: a friend of the steps and of the wizard, so
// that shortening them is no part of the program.
#pragma once

#include "Dialogs/SettingDialog/checkdevice.h"
#include "Dialogs/SettingDialog/checkdevicebase.h"
#include "Dialogs/SettingDialog/checkdevicestepdialog.h"
#include "Dialogs/SettingDialog/devicechecktimings.h"

struct DeviceCheckTesting
{
    // Takes effect from the step's next timer on.
    static void setTimings(CheckDeviceBase &step, const DeviceCheckTimings &timings)
    {
        step.m_timings = timings;
    }

    // The wizard and the step pages it has built; a running camera poll takes the new
    // interval at once.
    static void setTimings(CheckDeviceStepDialog &wizard, const DeviceCheckTimings &timings)
    {
        wizard.m_timings = timings;
        for (int kind = 0; kind < 3; ++kind) {
            if (CheckDeviceBase *step = wizard.page(kind))
                setTimings(*step, timings);
        }
        if (wizard.m_cameraPollTimer.isActive())
            wizard.m_cameraPollTimer.start(timings.cameraPollMs);
    }

    // The settings' general page: its speaker test, focus-mode lock and camera poll.
    static void setTimings(CheckDevice &page, const DeviceCheckTimings &timings)
    {
        page.m_timings = timings;
        if (page.cameraPollTimer.isActive())
            page.cameraPollTimer.start(timings.cameraPollMs);
    }
};
