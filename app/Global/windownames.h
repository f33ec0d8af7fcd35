#pragma once

#include <QLatin1String>

// The object names of the client's top-level windows, each written here once.  A window sets
// its own name in its constructor; the others find it by that name among the top-level
// widgets (WindowsManager::findWidget), and the style sheets select on it.  A name is set by
// one class only: scripts/check-window-names.py holds the tree to that and refuses a window
// name written as a text anywhere else.
namespace WindowName {

constexpr QLatin1String AnswerSheetDialog("AnswerSheetDialog");
constexpr QLatin1String AnswerSheetResultDialog("AnswerSheetResultDialog");
constexpr QLatin1String AudioPlayerDialog("AudioPlayerDialog");
constexpr QLatin1String ChatDialog("ChatDialog");
constexpr QLatin1String ChatTabWidget("ChatTabWidget");
constexpr QLatin1String ClassRoomWidget("ClassRoomWidget");
constexpr QLatin1String CloudDiskDialog("CloudDiskDialog");
constexpr QLatin1String ConfirmDialog("ConfirmDialog");
constexpr QLatin1String HandUpMenu("HandUpMenu");
constexpr QLatin1String ImageViewer("ImageViewer");
constexpr QLatin1String InteractiveResultDialog("InteractiveResultDialog");
constexpr QLatin1String MonitorDialog("MonitorDialog");
constexpr QLatin1String PPTNoteDialog("PPTNoteDialog");
constexpr QLatin1String PushSurfDialog("PushSurfDialog");
constexpr QLatin1String PushWebDialog("PushWebDialog");
constexpr QLatin1String QToast("QToast");
constexpr QLatin1String RandomSelectWidget("RandomSelectWidget");
constexpr QLatin1String RosterDialog("RosterDialog");
constexpr QLatin1String ScreenSelectDialog("ScreenSelectDialog");
constexpr QLatin1String ScreenWidget("ScreenWidget");
constexpr QLatin1String SelectCoursewareDialog("SelectCoursewareDialog");
constexpr QLatin1String TeacherNotifyDialog("TeacherNotifyDialog");
constexpr QLatin1String TimerConfigDialog("TimerConfigDialog");
constexpr QLatin1String TToast("TToast");
constexpr QLatin1String VideoSelectDialog("VideoSelectDialog");
// The teacher's screen-share overlay.
constexpr QLatin1String screenlayer("screenlayer");

// The windows that a screen share leaves out of its capture while they are open, most
// important first (the overlay's own floating windows are left out by the overlay itself).
constexpr QLatin1String captureExcluded[] = {
    ChatDialog, RosterDialog,       PushWebDialog, ConfirmDialog,     TeacherNotifyDialog, TToast,
    QToast,     ScreenSelectDialog, ChatTabWidget, AudioPlayerDialog, HandUpMenu,
};

} // namespace WindowName
