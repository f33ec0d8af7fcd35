#include "classroommanager.h"

#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <glog/logging.h>

ClassroomManager *ClassroomManager::instance()
{
    static ClassroomManager manager;
    return &manager;
}

void ClassroomManager::start()
{
    connect(ConfigManager::instance(), &ConfigManager::sigRoomInfoReady, this,
            &ClassroomManager::onRoomInfoReady);
    connect(ConfigManager::instance(), &ConfigManager::sigRoomInfoError, this,
            &ClassroomManager::onRoomInfoError);
}

void ClassroomManager::onRoomInfoReady()
{
    const auto room = DataCenter::instance()->getClassroomModel();
    LOG(INFO) << "room info ready, liveId " << room->liveId;
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("ClassRoomWidget"));
    m_window->setWindowTitle(room->classTitle.isEmpty() ? QStringLiteral("TarvinClass")
                                                        : room->classTitle);
    auto *layout = new QVBoxLayout(m_window.get());
    const QString who = UserManager::instance()->role() == 1 ? tr("teacher") : tr("student");
    layout->addWidget(new QLabel(
        tr("Class %1 (%2, %3)").arg(room->liveId).arg(UserManager::instance()->nickName(), who),
        m_window.get()));
    m_window->resize(1280, 720);
    m_window->show();
}

void ClassroomManager::onRoomInfoError(const QString &reason)
{
    LOG(ERROR) << "room info error: " << reason.toStdString();
    emit sigShowErrorTip(reason);
    QCoreApplication::exit(0);
}
