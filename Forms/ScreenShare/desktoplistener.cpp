/*
 * Hands the parent to QObject; the default handlers do nothing.
 */
#include "Forms/ScreenShare/desktoplistener.h"

DesktopListener::DesktopListener(QObject *parent)
    : QObject(parent)
{ }
