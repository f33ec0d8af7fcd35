#pragma once

#include "roomcore/canvasprotocol.h"

#include <QObject>

#include <deque>
#include <set>

// The undo history of one page: records of the local member's last steps, oldest first.
// A step with mark true added a shape (undo erases it); mark false erased one (undo brings
// it back).
class UndoList : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxSteps = 20;

    explicit UndoList(QObject *parent = nullptr);

    // Adds a step; a null record, or a second addition of the same shape, changes nothing.
    // The oldest step goes when more than MaxSteps are held.
    void push(const CanvasProtocolPtr &record);
    // Takes the newest step; null when there is none.
    CanvasProtocolPtr pop();
    // Forgets every step without a signal.
    void clear();
    bool isEmpty() const { return m_steps.empty(); }
    int size() const { return static_cast<int>(m_steps.size()); }

signals:
    void sigCanUndo(bool canUndo);

private:
    std::deque<CanvasProtocolPtr> m_steps;
    std::set<int> m_addedIds;
};
