#pragma once

#include "Canvas/pagescale.h"

#include "roomcore/canvasprotocol.h"

class IShapeBase;

// Turns board items into the canvas records the other members get, and records back
// into items, in page units through the page's scale.  Needs no scene: the scene makes
// the items, this only reads and writes them.
class CanvasRecordBuilder
{
public:
    explicit CanvasRecordBuilder(const PageScale &scale)
        : m_scale(scale)
    { }

    // The record of a finished item; null for an item of no record kind (a live layer, a
    // mark) or no item.
    CanvasProtocolPtr record(IShapeBase *item) const;
    // Lays an item out from a record of its kind: geometry, pen, text or image.  A record
    // without points or position changes nothing and logs a warning; a record of another
    // kind than the item changes nothing.
    void apply(IShapeBase *item, const CanvasProtocolPtr &record) const;

private:
    PageScale m_scale;
};
