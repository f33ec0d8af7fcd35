/*
 * Keeps a bounded history of undo records, pushed and popped at its newest end, with m_addedIds
 * mirroring the ids of the additions still held.
 */
#include "Canvas/undolist.h"

UndoList::UndoList(QObject *parent)
    : QObject(parent)
{ }

void UndoList::push(const CanvasProtocolPtr &record)
{
    if (!record)
        return;
    if (record->mark) {
        if (m_addedIds.count(record->id))
            return;
        m_addedIds.insert(record->id);
    }
    m_steps.push_back(record);
    while (m_steps.size() > static_cast<size_t>(MaxSteps)) {
        // Dropping an addition frees its id, so the same shape can be pushed again; pop() does
        // likewise.
        const CanvasProtocolPtr oldest = m_steps.front();
        m_steps.pop_front();
        if (oldest->mark)
            m_addedIds.erase(oldest->id);
    }
    emit sigCanUndo(!m_steps.empty());
}

CanvasProtocolPtr UndoList::pop()
{
    if (m_steps.empty())
        return nullptr;
    CanvasProtocolPtr newest = m_steps.back();
    m_steps.pop_back();
    if (newest->mark)
        m_addedIds.erase(newest->id);
    emit sigCanUndo(!m_steps.empty());
    return newest;
}

void UndoList::clear()
{
    m_steps.clear();
    m_addedIds.clear();
}
