/*
 * Owns the link between one canvas view over the local video and the board cursor. canvasView()
 * makes the view and, for the teacher, hands its canvas to CursorController; for a student the
 * canvas's ready signal leads to onReady(), which ties the view to StudentBoardManager. release()
 * undoes the student's ties, after which canvasView() can make a new view.
 */
#include "Forms/Board/Module/Video/localvideocanvascontroller.h"

#include "Canvas/canvasview.h"
#include "Canvas/icanvascontrol.h"
#include "Canvas/shapetype.h"
#include "Forms/Board/Controller/cursorcontroller.h"

#include "roomcore/studentboardmanager.h"
#include "roomcore/usermanager.h"

LocalVideoCanvasController *LocalVideoCanvasController::instance()
{
    static LocalVideoCanvasController controller;
    return &controller;
}

CanvasView *LocalVideoCanvasController::canvasView(QWidget *parent)
{
    // An existing view is returned whatever parent is passed. The pointer clears itself when the
    // view is destroyed, so a later call makes a new one.
    if (m_view)
        return m_view;
    m_view = new CanvasView(parent, QStringLiteral("localvideo"));
    m_view->setShapeType(int(ShapeType::Mouse));
    ICanvasControl *canvas = m_view->canvasControl();
    if (UserManager::isTeacherRole())
        CursorController::forward(canvas);
    connect(canvas, &ICanvasControl::onReady, this, &LocalVideoCanvasController::onReady,
            Qt::UniqueConnection);
    return m_view;
}

void LocalVideoCanvasController::onReady()
{
    if (!m_view || UserManager::isTeacherRole())
        return;
    StudentBoardManager *board = StudentBoardManager::instance();
    CanvasView *view = m_view;
    connect(board, &StudentBoardManager::onChangeCursor, view, &CanvasView::setRemoteCursor,
            Qt::UniqueConnection);
    connect(board, &StudentBoardManager::onChangeCursorPos, view, &CanvasView::setRemoteCursorPos,
            Qt::UniqueConnection);
    connect(board, &StudentBoardManager::onChangeCursorShow, view,
            &CanvasView::setRemoteCursorVisible, Qt::UniqueConnection);
    connect(board, &StudentBoardManager::onRestoreCursorStatus, view,
            [view](bool shown, const QString &cursor, double x, double y) {
                view->setRemoteCursorVisible(shown);
                view->setRemoteCursor(cursor);
                view->setRemoteCursorPos(x, y);
            });
    // The signals tell of later changes, so the cursor's present state is copied once here;
    // otherwise the view would wait for the teacher's next move.
    view->setRemoteCursorVisible(board->isCursorVisible());
    view->setRemoteCursor(board->getCursor());
    view->setRemoteCursorPos(board->cursorX(), board->cursorY());
}

void LocalVideoCanvasController::release()
{
    // This cuts the lambda's connection too, since the view is its context object. The view itself
    // is not deleted here.
    if (m_view)
        StudentBoardManager::instance()->disconnect(m_view);
    m_view = nullptr;
}

void LocalVideoCanvasController::setShapeType(int type)
{
    Q_UNUSED(type)
    if (m_view)
        m_view->setShapeType(int(ShapeType::Mouse));
}
