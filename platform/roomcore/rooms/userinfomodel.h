#pragma once

#include "roomcore/roomcore_global.h"

#include <QString>

// The local user as the command line gives it.
class ROOMCORE_EXPORT UserInfoModel
{
public:
    QString nickname;
    int role = 0; // 0 student, any other value teacher
};
