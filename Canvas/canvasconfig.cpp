#include "Canvas/canvasconfig.h"

CanvasConfig *CanvasConfig::instance()
{
    static CanvasConfig config;
    return &config;
}

void CanvasConfig::setBaseWidth(int width)
{
    if (m_baseWidth == 0)
        m_baseWidth = width;
}
