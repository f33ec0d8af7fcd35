/*
 * Reports a teacher action twice, to the journal and to the log, where noquote() keeps quotation
 * marks off the texts.
 */
#include "actiontracting.h"

#include <QDebug>

ActionTracting *ActionTracting::instance()
{
    static ActionTracting tracting;
    return &tracting;
}

ActionTracting::ActionTracting() = default;

void ActionTracting::sendTeacherAction(int action, const QString &text, const QString &detail)
{
    journal("sendTeacherAction", action, text, detail);
    qInfo().noquote() << "teacher action" << action << text << detail;
}
