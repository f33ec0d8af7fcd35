/*
 * Queues a copy of each frame to this object's thread, whose event loop delivers it.
 */
#include "loopbacktransport.h"

#include <QMetaObject>

LoopbackTransport::LoopbackTransport(QObject *parent)
    : QObject(parent)
{ }

void LoopbackTransport::send(const QByteArray &frame)
{
    QMetaObject::invokeMethod(
        this, [this, frame]() { deliver(frame); }, Qt::QueuedConnection);
}
