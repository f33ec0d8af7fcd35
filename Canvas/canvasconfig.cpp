/*
 * Holds the process-wide canvas settings; the base width sticks once it is non-zero.
 */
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

void CanvasConfig::setLayoutReady(bool ready)
{
    const bool becomesReady = ready && !m_layoutReady;
    // Stored before the signal, so slots already read the new state.
    m_layoutReady = ready;
    if (becomesReady)
        emit sigLayoutReady();
}
