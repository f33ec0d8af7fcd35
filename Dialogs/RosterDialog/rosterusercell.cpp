/*
 * Builds one roster row's name cell: the name at the left, then a strip of six state buttons.
 * Everything is set up once in the constructor from a copied member record and the device state
 * read at that moment. Three buttons come from memberButtons and are wired by
 * RosterActions::connectButtons; the camera, seat and pen buttons are made and wired here. Their
 * click handlers work out the next state with toggled, show it on the button, then pass it on:
 * camera and pen to their managers, the seat through goOnClicked.
 */
#include "Dialogs/RosterDialog/rosterusercell.h"

#include "BaseWidgets/dstatebutton.h"
#include "Forms/ClassRoom/RosterWidget/rosteractions.h"
#include "Forms/ClassRoom/RosterWidget/rosterrows.h"
#include "app/Controls/formhelpers.h"

#include "roomcore/eventtracting.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/user.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

using namespace RosterRows;

namespace {

// Looks up the member's stage status when the event is sent, not when the row was built, so the
// report carries the current value even though the handlers hold an older User.
void sendMemberEvent(const char *name, int deviceStatus, const QString &userId)
{
    EventTracting::sendEvent(QLatin1String(name), deviceStatus, userId,
                             RosterActions::stageStatus(userId), EventTracting::RosterOpen,
                             QString());
}

} // namespace

RosterUserCell::RosterUserCell(const User &user, QWidget *parent)
    : QWidget(parent)
{
    const QString userId = user.userId;
    const bool online = user.online;
    QWidget *cell = this;
    setIdentity(cell, user);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Read once and shared by the name label, the member buttons and the camera state, so all of
    // them start from the same device record.
    const Device device = MemberManager::instance()->getDevice(userId);
    row->addWidget(nameLabel(user, device, 74, cell));
    row->addSpacerItem(new QSpacerItem(px(24), px(20), QSizePolicy::Fixed, QSizePolicy::Expanding));
    auto *perform = named(new QWidget(cell), kPerformWidget);
    // An explicit hide is needed: Qt would otherwise show this child together with the row.
    perform->hide();
    auto *buttons = new QHBoxLayout(perform);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(px(10));
    const MemberButtons member = memberButtons(
        user, device, QCoreApplication::translate("RosterDialog", "AddCup"), perform);
    DStateButton *camera = stateButton(kCameraName,
                                       { { 1, "ic_video_normal.png", "ic_video_normal-1.png" },
                                         { 0, "ic_video_selected-1.png", "ic_video_selected.png" },
                                         { -1, "ic_video_disabled.png", nullptr } },
                                       perform);
    DStateButton *visible
        = stateButton(kVisibleName,
                      { { 1, "ic_invisible_normal.png", "ic_invisible_normal-1.png" },
                        { 0, "ic_invisible_selected.png", "ic_invisible_selected-1.png" },
                        { -1, "ic_invisible_disabled.png", nullptr } },
                      perform);
    visible->setStateTooltip(1, QCoreApplication::translate("RosterDialog", "go on"));
    visible->setStateTooltip(0, QCoreApplication::translate("RosterDialog", "go out"));
    DStateButton *pen = stateButton(kPenName,
                                    { { 1, "ic_pen_normal.png", "ic_pen_normal_hover.png" },
                                      { 0, "ic_pen_selected-1.png", nullptr },
                                      { -1, "ic_pen_disabled.png", nullptr } },
                                    perform);
    // The order of this list is the order of the buttons in the strip.
    for (DStateButton *button :
         { member.stage, member.microphone, camera, visible, member.trophy, pen })
        buttons->addWidget(button);
    row->addWidget(perform);
    // Takes the remaining width, which keeps the name and the strip together instead of spreading
    // them over the cell.
    row->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding));

    // An offline member gets -1 whatever the device record says.
    applyCameraRule(camera, online ? cameraValue(device.camera) : -1);
    visible->setState(online ? (MemberManager::instance()->isUserGoOn(userId) ? 1 : 0) : -1);
    TeacherBoardManager *board = TeacherBoardManager::instance();
    // The tests run left to right: no pen support or offline gives -1 without asking the board;
    // otherwise an authorised member gets 1 and an unauthorised one 0.
    pen->setState(!user.isSupportPen() || !online ? -1 : board->isUserPenAuthed(userId) ? 1 : 0);
    pen->setToolTip(QCoreApplication::translate("RosterDialog", "PenAuth"));
    // Sets only the button's own visibility; it still appears only while the strip around it is
    // shown. The mode is read here once, so a later change has to be applied from outside the
    // constructor.
    pen->setVisible(RoomStatusManager::instance()->isPPTMode());
    if (RoomStatusManager::instance()->isScreenShareMode())
        member.stage->hide();

    RosterActions::connectButtons(member, user, QString::fromUtf8(RosterActions::kDialogPage));
    // The lambda keeps its own copy of user, so the online test reflects the moment the row was
    // built. With this as context, the connection ends with the cell.
    connect(camera, &DStateButton::stateClicked, this, [user, camera](int state) {
        if (!user.online)
            return;
        sendMemberEvent("LiveOpSingleVideo",
                        state != 0 ? EventTracting::DeviceOn : EventTracting::DeviceOff,
                        user.userId);
        const int next = toggled(state);
        camera->setState(next);
        // The state the button shows, as the tile's camera button sends it: 0 off, 1 on.
        MemberManager::instance()->updateCamera(user.userId, next);
    });
    connect(visible, &DStateButton::stateClicked, this, [this, user, visible](int state) {
        if (!user.online)
            return;
        sendMemberEvent("LiveOpSingleVisible",
                        state != 0 ? EventTracting::DeviceOn : EventTracting::DeviceOff,
                        user.userId);
        const int next = toggled(state);
        visible->setState(next);
        // No manager is called here. The button goes along with the signal so that the receiver
        // can set its state again if the seat is not granted.
        emit goOnClicked(visible, user.userId, next);
    });
    connect(pen, &DStateButton::stateClicked, this, [user, pen](int state) {
        // An online member without pen support also has state -1, so testing online alone would
        // not be enough.
        if (!user.online || state == -1)
            return;
        const int next = toggled(state);
        pen->setState(next);
        TeacherBoardManager::instance()->setPPTAuthUser(user.userId, next == 1);
        const QString event
            = next == 1 ? QStringLiteral("授权画笔") : QStringLiteral("取消授权画笔");
        RosterActions::report(event, event, QString::fromUtf8(RosterActions::kDialogPage));
    });
}
