/*
 * Hands out three shared models, each replaced as a whole by its setter or by a fresh default in
 * resetState. A caller that kept an earlier pointer still holds the old object and does not see
 * the replacement.
 */
#include "datacenter.h"

DataCenter *DataCenter::instance()
{
    static DataCenter center;
    return &center;
}

DataCenter::DataCenter()
{
    resetState();
}

void DataCenter::setUserInfoModel(std::shared_ptr<UserInfoModel> model)
{
    journal("setUserInfoModel");
    if (model)
        m_userInfo = std::move(model);
}

void DataCenter::setConfigModel(std::shared_ptr<ConfigModel> model)
{
    journal("setConfigModel");
    if (model)
        m_config = std::move(model);
}

void DataCenter::setClassroomModel(std::shared_ptr<ClassroomModel> model)
{
    journal("setClassroomModel");
    if (model)
        m_classroom = std::move(model);
}

void DataCenter::resetState()
{
    m_userInfo = std::make_shared<UserInfoModel>();
    m_config = std::make_shared<ConfigModel>();
    m_classroom = std::make_shared<ClassroomModel>();
}
