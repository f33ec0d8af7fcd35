/*
 * Passes the parent on; the row painting comes from StudentDelegate.
 */
#include "Dialogs/RosterDialog/delegate.h"

Delegate::Delegate(QObject *parent)
    : StudentDelegate(parent)
{ }
