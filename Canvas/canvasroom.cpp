/*
 * Answers the canvas's questions about the room by asking the room's singletons afresh on each
 * call, so nothing is cached here. Where the classroom model is missing or holds unusable numbers,
 * the block size and the aspect fall back to values that callers can divide by.
 */
#include "Canvas/canvasroom.h"

#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/usermanager.h"

#include <glog/logging.h>

namespace CanvasRoom {

int localRole()
{
    return UserManager::instance()->role();
}

bool isTeacher()
{
    return UserManager::isTeacherRole();
}

bool studentPenAuthorised()
{
    return StudentBoardManager::instance()->isPenAuthorised();
}

int shapeIdBlockSize()
{
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    // A missing model counts as 0 and so takes the same fallback as an invalid size.
    const int blockSize = model ? model->shapeIdBlockSize : 0;
    if (blockSize > 0)
        return blockSize;
    // A block size of 0 would divide by zero when ids are handed out.
    LOG(WARNING) << "shape id block size " << blockSize << " is not valid, using 1";
    return 1;
}

QSizeF boardAspect()
{
    const std::shared_ptr<ClassroomModel> model = DataCenter::instance()->getClassroomModel();
    if (!model || model->boardAspectWidth <= 0 || model->boardAspectHeight <= 0)
        return QSizeF(16, 9);
    return QSizeF(model->boardAspectWidth, model->boardAspectHeight);
}

double dpiFactor()
{
    return DpiUtil::factor();
}

void connectPenAuth(QObject *context, std::function<void(bool, int)> onChange)
{
    // Passing context as the receiver lets Qt drop the connection when it is destroyed; the lambda
    // holds its own copy of onChange.
    QObject::connect(StudentBoardManager::instance(), &StudentBoardManager::onChangePenAuth,
                     context,
                     [onChange](bool authorised, int index) { onChange(authorised, index); });
}

} // namespace CanvasRoom
