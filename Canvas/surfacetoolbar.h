#pragma once

#include "Canvas/icanvascontrol.h"
#include "Canvas/itoolbar.h"

// The tool bar's choices passed on to one drawing surface: a CanvasView, or the
// CanvasList of a paged board (any type with the pen and text setters and canvasControl()).
// The pen, shape and text settings go to the surface, undo, pictures and clearing to its
// canvas.  Without a surface every choice does nothing and canUndo() answers false.
template<class Surface>
class SurfaceToolbar : public IToolbar
{
public:
    void setShapeType(int type) override { toSurface(&Surface::setShapeType, type); }
    void setPenColor(const QColor &color) override { toSurface(&Surface::setPenColor, color); }
    void setPenWidth(const int &width) override { toSurface(&Surface::setPenWidth, width); }
    void setPenStyle(const int &style) override { toSurface(&Surface::setPenStyle, style); }
    void setTextColor(const QColor &color) override { toSurface(&Surface::setTextColor, color); }
    void setTextSize(int size) override { toSurface(&Surface::setTextSize, size); }
    void undo() override
    {
        if (ICanvasControl *canvas = toolCanvas())
            canvas->undo();
    }
    bool canUndo() override
    {
        ICanvasControl *canvas = toolCanvas();
        return canvas && canvas->canUndo();
    }
    void addImage(const QString &localPath, const QString &url) override
    {
        if (ICanvasControl *canvas = toolCanvas())
            canvas->addImage(localPath, url);
    }
    void clearBoard() override
    {
        if (ICanvasControl *canvas = toolCanvas())
            canvas->clearBoard(true);
    }

protected:
    // The surface the choices reach now; null when there is none.
    virtual Surface *toolSurface() const = 0;
    template<class Param, class Value>
    void toSurface(void (Surface::*set)(Param), const Value &value) const
    {
        if (Surface *surface = toolSurface())
            (surface->*set)(value);
    }
    ICanvasControl *toolCanvas() const
    {
        Surface *surface = toolSurface();
        return surface ? surface->canvasControl() : nullptr;
    }
};
