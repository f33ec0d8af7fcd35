#pragma once

#include "screendriver.h"

#include <QColor>
#include <QPoint>
#include <QString>

class ClassClient;
class Journey;

// The road into the class that every journey takes with "--devices 0": the device check
// window (dark, 888 x 542 at the journeys' 96 dpi) comes first; its "跳过检测" (skip)
// button asks in a frameless translucent box (titled "Form") whether to leave the check,
// whose "进入教室" (enter classroom) button opens the classroom window (titled "塔文佐普").
//
// The two buttons are found at computed places, the layouts being fixed: skip 92 px left
// of the device check's right edge and 44 px below its top, enter 103 px left of the box's
// right edge and 38 px above its bottom (the buttons' middles); each place is checked for
// the button's colour before the click.  Each window is moved to the client's place
// (ClientSpec::classWindow) as it appears, and the classroom window is given the client's size, so
// that the teacher's and the student's windows never cover each other.
class ClassroomEntry
{
public:
    static const QString kClassroomTitle;
    static const QString kConfirmTitle;
    // The colours the road checks.
    static const QColor kDeviceCheckBackground;
    static const QColor kSkipButton;
    static const QColor kEnterButton;

    explicit ClassroomEntry(Journey &journey);

    // The client's device check, moved to the client's place; invalid after the time.
    TopWindow deviceCheck(const ClassClient &client, int timeoutMs = 90000);
    // Skips the check by its button and answers the question with "enter"; false with the
    // reason in error() when a button is not where it should be or nothing answers.
    bool skipDeviceCheck(const ClassClient &client, const TopWindow &deviceCheck,
                         int timeoutMs = 30000);
    // The classroom window at the client's place and size, once it shows the white board
    // under its dark title bar; invalid after the time.
    TopWindow classroom(const ClassClient &client, int timeoutMs = 90000);
    // The three above.
    TopWindow enter(const ClassClient &client);

    QString error() const { return m_error; }

    // Whether the capture of a classroom window shows its title bar and its board.
    static bool showsClassroom(const QImage &capture);

private:
    bool clickIfColoured(const TopWindow &window, const QPoint &place, const QColor &color,
                         const QString &what);

    Journey &m_journey;
    QString m_error;
};
