#pragma once

#include "roomcore/classroommodel.h"
#include "roomcore/configmodel.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/userinfomodel.h"

#include <memory>

// Keeps the three shared models for the process.  Until start-up hands its own, each
// getter returns a default-constructed model, never null; a null setter argument is
// ignored.
class ROOMCORE_EXPORT DataCenter : public RoomManagerBase
{
    Q_OBJECT
public:
    static DataCenter *instance();

    void setUserInfoModel(std::shared_ptr<UserInfoModel> model);
    void setConfigModel(std::shared_ptr<ConfigModel> model);
    void setClassroomModel(std::shared_ptr<ClassroomModel> model);

    std::shared_ptr<UserInfoModel> getUserInfoModel() const { return m_userInfo; }
    std::shared_ptr<ConfigModel> getConfigModel() const { return m_config; }
    std::shared_ptr<ClassroomModel> getClassroomModel() const { return m_classroom; }

    void resetState() override;

private:
    DataCenter();

    std::shared_ptr<UserInfoModel> m_userInfo;
    std::shared_ptr<ConfigModel> m_config;
    std::shared_ptr<ClassroomModel> m_classroom;
};
