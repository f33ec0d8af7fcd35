#pragma once

#include "Forms/ClassRoom/RosterWidget/rosterrows.h"

#include <QString>

class DStateButton;
class User;

// What a click on a row's trophy, microphone and stage buttons asks of Roomcore, for the
// roster tab and the roster dialog alike (pageName tells the remote log which of them).
// Each keeps the member record its row was built with and does nothing when that member
// was offline then, whatever the button shows.
namespace RosterActions {

extern const char kTabPage[];
extern const char kDialogPage[];

// One more trophy; the rows follow the new count through AwardManager::cupChanged.
void trophy(const User &user, const QString &pageName);
// Switches the student's microphone (state is the one shown at the click): the button takes
// the new state at once, Roomcore carries it and tells the student.
void microphone(const User &user, DStateButton *button, int state, const QString &pageName);
// Takes the student off the stage, or puts the student on it through the seat manager; the
// button follows Roomcore's stage echo.
void stage(const User &user, const QString &pageName);

// Connects a row's stage, microphone and trophy buttons to the three actions above, each
// keeping its own copy of user.
void connectButtons(const RosterRows::MemberButtons &buttons, const User &user,
                    const QString &pageName);

// A click report to the remote log: {"button_name", "page_name"}.
void report(const QString &event, const QString &buttonName, const QString &pageName);

// The stage status of the usage events: 1 while the student is on the stage.
int stageStatus(const QString &userId);

} // namespace RosterActions
