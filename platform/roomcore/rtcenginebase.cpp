/*
 * Supplies the constructor and destructor shared by the engine classes.
 */
#include "rtcenginebase.h"

RtcEngineBase::RtcEngineBase(QObject *parent)
    : QObject(parent)
{ }

RtcEngineBase::~RtcEngineBase() = default;
