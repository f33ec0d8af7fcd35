#pragma once

#include <QObject>
#include <QPointer>

#include "roomcore/icanvasmanager.h"

// Stands in for the canvas controller until its own issue: it binds a Roomcore board
// manager and starts or stops its synchronisation; it has no drawing surface yet.
class CanvasController : public QObject
{
    Q_OBJECT
public:
    explicit CanvasController(ICanvasManager *manager, QObject *parent = nullptr);

    ICanvasManager *manager() const { return m_manager; }
    // A drawing surface exists to receive the synchronised records.
    virtual bool isSurfaceReady() const { return false; }

    // The manager's start-sync when the surface is ready; otherwise nothing.
    virtual void startSync();
    // The manager's stop-sync when there is a manager.
    virtual void stopSync();

private:
    QPointer<ICanvasManager> m_manager;
};
