/*
 * Turns the pointer and key input of one board page into drawing, erasing, selecting and text
 * editing, depending on the scene's current tool. A drawing gesture runs from press, which starts
 * a shape in the scene's own slot, through move, which extends it, to release, which finishes it.
 * Between events the controller keeps the pressed flag and the last point; tool, pen right, room
 * and current item are asked of the scene each time, so a change during a gesture counts from the
 * next event. Input that a tool does not use goes on to the graphics items through the PassOn
 * callbacks.
 */
#include "Canvas/canvastoolcontroller.h"

#include "Canvas/canvasroomcontext.h"
#include "Canvas/canvasscene.h"
#include "Canvas/ishapebase.h"
#include "Canvas/shapetext.h"
#include "roomcore/memberrole.h"

void CanvasToolController::press(const QPointF &point, Qt::MouseButton button, const PassOn &passOn)
{
    if (!m_scene->isReady(QString()) || button != Qt::LeftButton)
        return;
    // Set before the tool is looked at, because move() needs it for the eraser as well as for
    // drawing.
    m_pressed = true;
    const int tool = m_scene->shapeType();
    switch (tool) {
    case ShapeType::Select:
        // The press goes first, since it can end the editing of a text box; dropEditingText then
        // forgets a box whose editing is over.
        passOn.press();
        m_scene->dropEditingText();
        return;
    case ShapeType::Eraser:
        if (!m_scene->eraseAt(point))
            passOn.press();
        return;
    default:
        break;
    }
    m_lastPoint = point;
    // A press on an answer area belongs to its items and starts no shape.
    if (m_scene->hitsAnswerArea(m_lastPoint)) {
        passOn.press();
        return;
    }
    const CanvasRoomContext *room = m_scene->room();
    if (tool == ShapeType::Text && !MemberRole::isStudent(room->localRole())) {
        // Passed on first so that the press can select a text box under the pointer, which
        // selectedText then finds.
        passOn.press();
        if (m_scene->selectedText()) {
            // A press on a selected text box goes to the box, not to a new one.
            passOn.release();
            m_scene->dropEditingText();
            return;
        }
    }
    const QString canvasId = m_scene->canvasId();
    m_scene->startShape(canvasId, room->localRole(), tool,
                        room->nextShapeId(canvasId, m_scene->idOffset()), point,
                        m_scene->penWidth(), true, CanvasScene::Slot::Own);
}

void CanvasToolController::move(const QPointF &point, Qt::MouseButtons buttons,
                                const PassOn &passOn)
{
    if (!m_scene->isReady(QString()))
        return;
    // A move without buttons while a press still counts is not part of the gesture and is dropped.
    if (buttons == Qt::NoButton && m_pressed)
        return;
    const int tool = m_scene->shapeType();
    if (tool == ShapeType::Select) {
        passOn.move();
    } else if (tool == ShapeType::Eraser) {
        // The eraser acts only while pressed; hovering, or a move that eraseAt declines, reaches
        // the items.
        if (m_pressed && m_scene->eraseAt(point))
            return;
        passOn.move();
    } else if (m_pressed && m_scene->currentItem(CanvasScene::Slot::Own) && m_scene->penAuthority()
               && point != m_lastPoint) {
        // Press stored the starting point, so a move that stays on the same point adds and sends
        // nothing.
        m_lastPoint = point;
        m_scene->extendShape(m_scene->canvasId(), m_scene->room()->localRole(), point,
                             m_scene->penWidth(), true, CanvasScene::Slot::Own);
    } else {
        passOn.move();
    }
}

void CanvasToolController::release(const QPointF &point, Qt::MouseButton button,
                                   const PassOn &passOn)
{
    if (!m_scene->isReady(QString()) || button != Qt::LeftButton)
        return;
    m_pressed = false;
    const int tool = m_scene->shapeType();
    if (tool == ShapeType::Select) {
        const QList<QGraphicsItem *> selected = m_scene->selectedItems();
        // Items dragged together do not each get the release, as it goes to the one that holds the
        // mouse, so each shape is told to commit its move here.
        if (selected.size() > 1) {
            for (QGraphicsItem *item : selected) {
                if (IShapeBase *shape = IShapeBase::fromItem(item))
                    shape->commitMove();
            }
        }
        passOn.release();
        return;
    }
    if (tool == ShapeType::Eraser) {
        // Asked once at the end of the gesture, not after each erased item.
        m_scene->reportIfEmpty();
        return;
    }
    IShapeBase *current = m_scene->currentItem(CanvasScene::Slot::Own);
    if (current && m_scene->penAuthority()) {
        if (tool == ShapeType::Text && m_scene->selectedText()) {
            passOn.release();
            return;
        }
        m_scene->finishShape(m_scene->canvasId(), m_scene->room()->localRole(), tool, point,
                             m_scene->penWidth(), true, CanvasScene::Slot::Own);
    } else {
        passOn.release();
    }
    // The pen was taken away during the gesture: end it locally, send nothing.
    current = m_scene->currentItem(CanvasScene::Slot::Own);
    if (!m_scene->penAuthority() && current)
        current->endDraw(point, m_scene->penWidth());
}

// Returns true whenever tool and role allow editing, even if no text box was found to edit.
bool CanvasToolController::doubleClick()
{
    const int tool = m_scene->shapeType();
    const bool editTool = tool == ShapeType::Select || tool == ShapeType::Text;
    if (!m_scene->isReady(QString()) || MemberRole::isStudent(m_scene->room()->localRole())
        || !editTool)
        return false;
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    // Searched from the back; the first text box not yet being edited is taken.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        auto *text = dynamic_cast<ShapeText *>(*it);
        if (text && !text->isEditing()) {
            m_scene->setEditingText(text);
            break;
        }
    }
    return true;
}

void CanvasToolController::deleteKey()
{
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    auto *onlyText = selected.size() == 1 ? dynamic_cast<ShapeText *>(selected.first()) : nullptr;
    // Delete inside a text box being edited deletes characters, not the box.
    if (onlyText && onlyText->isEditing())
        return;
    // Ids are collected before anything is erased, because eraseShape deletes items and the
    // pointers in selected would then be dead. Each erased shape gets its own undo step.
    QList<unsigned> ids;
    for (QGraphicsItem *item : selected)
        ids.append(IShapeBase::itemId(item));
    for (unsigned id : qAsConst(ids))
        m_scene->eraseShape(m_scene->canvasId(), static_cast<int>(id), true, true);
}
