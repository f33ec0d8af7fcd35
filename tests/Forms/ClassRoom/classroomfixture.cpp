/*
 * Builds the room a classroom window test runs in and finds the window's parts by object name.
 * setUpRoom() writes to process-wide singletons, so what it sets lasts into later tests until its
 * next call starts with a reset. shownWindow() calls it and then creates the window, so a test
 * that needs other model values calls setUpRoom() itself, changes the model and builds its own
 * window.
 */
#include "classroomfixture.h"

#include "Forms/ClassRoom/classroomwidget.h"
#include "app/Controls/tlabel.h"
#include "modalanswerer.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace ClassroomFixture {

const char kSelf[] = "self-1";

RtcDeviceInfo device(const char *name, const char *id)
{
    RtcDeviceInfo info;
    info.name = QString::fromLatin1(name);
    info.id = QString::fromLatin1(id);
    return info;
}

void setUpRoom(int role, bool preview)
{
    RoomcoreTesting::resetRoom();
    RoomcoreTesting::setDevices(RtcDeviceSource::Microphone,
                                { device("Mic A", "mic-a"), device("Mic B", "mic-b") });
    RoomcoreTesting::setDevices(RtcDeviceSource::Speaker,
                                { device("Speaker A", "spk-a"), device("Speaker B", "spk-b") });
    RoomcoreTesting::setDevices(RtcDeviceSource::Camera,
                                { device("Camera A", "cam-a"), device("Camera B", "cam-b") });
    UserManager::instance()->setRole(role);
    UserManager::instance()->setUserId(QString::fromLatin1(kSelf));
    auto model = std::make_shared<ClassroomModel>();
    model->preview = preview;
    model->liveId = 42;
    model->maxStudents = 6;
    DataCenter::instance()->setClassroomModel(model);
    // QVERIFY returns from this function only: if the engine does not start, the failure is
    // recorded, the settings below are not written and the caller still goes on.
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    LocalSetting::instance()->setForbidShowFocusTip(true);
    LocalSetting::instance()->setFocusMode(false);
    LocalSetting::instance()->setShowClassStopBtn(true);
}

QPointer<ClassRoomWidget> shownWindow(int role)
{
    setUpRoom(role, false);
    // The window has no parent and a QPointer does not own it, so the caller deletes it.
    QPointer<ClassRoomWidget> window = new ClassRoomWidget;
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("window never exposed");
    return window;
}

RtcEngineBase *engine()
{
    return RtcEngineManager::instance()->engine();
}

QWidget *topLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name))
            return widget;
    }
    return nullptr;
}

QStringList shownOf(QWidget *window, const QStringList &names)
{
    QStringList shown;
    for (const QString &name : names) {
        QWidget *widget = window->findChild<QWidget *>(name);
        // isVisibleTo() leaves aside whether the window itself is on screen; a name with no widget
        // is dropped like a hidden one.
        if (widget && widget->isVisibleTo(window))
            shown << name;
    }
    return shown;
}

QString networkIcon(QWidget *window)
{
    return QFileInfo(child<TLabel>(window, "network_icon")->svgImage()).fileName();
}

void answerAll(ModalAnswerer &answerer, const QStringList &answers)
{
    // "Dialog/btn_ok" queues the button btn_ok for the dialog named Dialog.
    for (const QString &answer : answers)
        answerer.answer(answer.section(QLatin1Char('/'), 0, 0),
                        answer.section(QLatin1Char('/'), 1, 1));
}

} // namespace ClassroomFixture
