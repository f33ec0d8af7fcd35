/*
 * Sends a teacher action whose text joins both numbers with a bar: resource 12, slide 3 gives
 * "12|3".
 */
#include "Forms/Board/PPT/pptslidereport.h"

#include "roomcore/actiontracting.h"

#include <QString>

namespace PPTSlideReport {

void send(Action action, int resourceId, int slide)
{
    ActionTracting::instance()->sendTeacherAction(
        action, QString(), QStringLiteral("%1|%2").arg(resourceId).arg(slide));
}

} // namespace PPTSlideReport
