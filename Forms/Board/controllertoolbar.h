#pragma once

#include "Canvas/itoolbar.h"

#include <QPointer>

class CanvasController;

// The tool bar's view of a board canvas controller: each operation goes to the
// controller's operation of the same meaning (nothing while it has no canvas).
class ControllerToolbar : public IToolbar
{
public:
    explicit ControllerToolbar(CanvasController *controller);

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
    QPointer<CanvasController> m_controller;
};
