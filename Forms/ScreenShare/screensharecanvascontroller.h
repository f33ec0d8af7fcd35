#pragma once

#include "Canvas/itoolbar.h"

#include <QObject>
#include <QPointer>

class CanvasView;

// The drawing canvas laid over a shared screen, driven through the tool bar interface.
// One controller for the process; the canvas belongs to one share: the overlay adopts the
// view (and deletes it with itself), then clearView() lets the next share start empty.
// What is drawn stays local: the students see it only inside the captured picture.
class ScreenShareCanvasController : public QObject, public IToolbar
{
    Q_OBJECT
public:
    static ScreenShareCanvasController *instance();

    // The canvas of the current share, made (without parent, sized by its owner) when
    // there is none.
    CanvasView *view();
    // Forgets the canvas without deleting it.
    void clearView();

    // Without a canvas every operation does nothing and canUndo() answers false.
    void setShapeType(int type) override;
    void setPenColor(const QColor &color) override;
    void setPenWidth(const int &width) override;
    void setPenStyle(const int &style) override;
    void setTextColor(const QColor &color) override;
    void setTextSize(int size) override;
    void undo() override;
    void addImage(const QString &localPath, const QString &url) override;
    void clearBoard() override;
    bool canUndo() override;

signals:
    void sigCanUndo(bool canUndo);

private:
    ScreenShareCanvasController() = default;

    // Guarded: a canvas deleted with its overlay before clearView() is not used again.
    QPointer<CanvasView> m_view;
};
