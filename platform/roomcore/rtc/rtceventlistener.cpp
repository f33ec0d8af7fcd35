/*
 * Builds the listener, which only declares signals and keeps no state.
 */
#include "rtceventlistener.h"

RtcEventListener::RtcEventListener(QObject *parent)
    : QObject(parent)
{ }
