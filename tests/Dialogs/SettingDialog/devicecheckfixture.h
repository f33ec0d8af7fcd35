#pragma once

// A device check on the local engine with the fixed test devices: the local user "t1"
// (a teacher), no local settings from earlier runs, short intervals.

#include "app/Controls/dpiutil.h"
#include "Dialogs/SettingDialog/devicechecktimings.h"
#include "support/devicecheck/devicechecktesting.h"
#include "Dialogs/ConfirmDialog/confirmdialog.h"

#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>

namespace DeviceCheckFixture {

inline DeviceCheckTimings fastTimings()
{
    DeviceCheckTimings t;
    t.answerMs = 20;
    t.soundRepeatMs = 150;
    t.animationMs = 30;
    t.microphoneTestMs = 700;
    t.microphoneSettleMs = 150;
    t.microphoneRetrySettleMs = 100;
    t.louderAfterMs = 300;
    t.cameraPollMs = 50;
    return t;
}

// A fresh room and engine; `before` runs on the local settings before the engine starts.
inline void reset(int role = 1)
{
    RoomcoreTesting::resetRoom();
    RoomcoreTesting::setRtcStateDelayMs(0);
    QFile::remove(LocalSetting::filePath());
    LocalSetting::instance()->resetState();
    UserManager::instance()->setRole(role);
    UserManager::instance()->setUserId(QStringLiteral("t1"));
    UserManager::instance()->setNickName(QStringLiteral("Ada"));
}

inline bool startEngine()
{
    return RtcEngineManager::instance()->initEngine(0);
}

// Answers the confirmation the wizard is about to ask, as the user would.
inline void answerConfirmation(bool accept)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, accept]() {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *confirm = qobject_cast<ConfirmDialog *>(widget);
            if (!confirm || !confirm->isVisible())
                continue;
            poll->stop();
            poll->deleteLater();
            confirm
                ->findChild<QPushButton *>(accept ? QStringLiteral("m_ok")
                                                  : QStringLiteral("m_cancel"))
                ->click();
            return;
        }
    });
    poll->start();
}

} // namespace DeviceCheckFixture
