#include "Canvas/pagelayeritem.h"

PageLayerItem::PageLayerItem()
{
    setFlag(ItemHasNoContents);
    setFlag(ItemClipsChildrenToShape);
    // Below the live layers and the text boxes, as the shapes themselves are.
    setZValue(10000);
}
