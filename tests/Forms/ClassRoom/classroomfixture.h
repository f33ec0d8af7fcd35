#pragma once

#include "roomcore/rtcdeviceinfo.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class ClassRoomWidget;
class ModalAnswerer;
class RtcEngineBase;

// What the classroom window tests share: a fresh room for a role, and the window's parts
// found by object name.
namespace ClassroomFixture {

extern const char kSelf[];

RtcDeviceInfo device(const char *name, const char *id);

// A fresh room with the role, two devices of each kind, and no modal offers of its own
// (focus-mode tip) unless a test asks for them.
void setUpRoom(int role, bool preview);

// A fresh room for the role and the window on it as the session shows it before the
// classroom opens: shown and exposed, not maximised.
QPointer<ClassRoomWidget> shownWindow(int role);

RtcEngineBase *engine();

template<class T = QWidget>
T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

QWidget *topLevel(const char *name);

// The names among `names` of the window's widgets that are shown.
QStringList shownOf(QWidget *window, const QStringList &names);

// The file name of the title bar's network icon.
QString networkIcon(QWidget *window);

// "Dialog/button" pairs.
void answerAll(ModalAnswerer &answerer, const QStringList &answers);

} // namespace ClassroomFixture
