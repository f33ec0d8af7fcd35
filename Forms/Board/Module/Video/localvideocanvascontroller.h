#pragma once

#include "Canvas/itoolbar.h"

#include <QObject>
#include <QPointer>

class CanvasView;
class QWidget;

// The canvas over the local video: it lets the pointer through to the video and carries
// the teacher's board cursor to the students' screens.  As the tool bar's target it
// keeps the pointer passing through whatever tool is chosen.
class LocalVideoCanvasController : public QObject, public IToolbar
{
    Q_OBJECT
public:
    static LocalVideoCanvasController *instance();

    // The view over the video, made once with the parent given.
    CanvasView *canvasView(QWidget *parent);
    // The page goes: a student's cursor connections are cut and the view forgotten.
    void release();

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

private:
    LocalVideoCanvasController() = default;
    void onReady();

    QPointer<CanvasView> m_view;
};
