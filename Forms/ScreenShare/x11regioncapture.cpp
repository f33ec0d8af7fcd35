/*
 * Decides for each copy whether the region is composed from window contents or taken as plain
 * screen pixels. The begin call records the user's choice and starts the redirection, copy gathers
 * the root children concerned and asks the composer whether one lies over the region, and end
 * drops the redirection. One refused redirection or failed composition turns composing off for the
 * rest of the object's life.
 */
#include "Forms/ScreenShare/x11regioncapture.h"

#include "Forms/ScreenShare/selfdrawnwindows.h"
#include "Forms/ScreenShare/x11screencomposer.h"
#include "Forms/ScreenShare/x11windows.h"

#include <QSet>

#include <glog/logging.h>

X11RegionCapture::X11RegionCapture()
    : m_composer(new X11ScreenComposer)
{
    m_composerReady = m_composer->compositeAvailable();
    if (!m_composerReady)
        LOG(WARNING) << "X11RegionCapture composite extension missing, windows cannot be "
                        "left out";
}

X11RegionCapture::~X11RegionCapture() = default;

void X11RegionCapture::begin(bool plainOnly)
{
    m_plainOnly = plainOnly;
    if (!m_plainOnly && m_composerReady && m_composerUsable && !m_composer->redirect())
        m_composerUsable = false;
}

void X11RegionCapture::end()
{
    m_composer->release();
}

bool X11RegionCapture::copy(const QRect &region, const std::vector<WId> &excluded,
                            DesktopFrame *frame)
{
    const bool compose = !m_plainOnly && m_composerReady && m_composerUsable;
    const QVector<WId> selfDrawn = SelfDrawnWindows::windows();
    if (compose && (!excluded.empty() || !selfDrawn.isEmpty())) {
        QSet<WId> topLevels;
        for (WId window : excluded) {
            // A window that is gone yields 0 and is passed over; two windows in one frame make one
            // entry.
            if (const WId topLevel = X11Windows::topLevelOf(window))
                topLevels.insert(topLevel);
        }
        X11ScreenComposer::DrawnWindows drawn;
        for (WId window : selfDrawn) {
            const WId topLevel = X11Windows::topLevelOf(window);
            // Leaving out wins over self-painting: a window in an excluded frame is not painted
            // either.
            if (topLevel && !topLevels.contains(topLevel))
                drawn.insert(topLevel,
                             { X11Windows::windowRect(window).topLeft(),
                               SelfDrawnWindows::painterOf(window) });
        }
        // Composing fetches window after window, so it is worth its cost only if one of these
        // frames lies over the region.
        QSet<WId> composedFor = topLevels;
        for (auto it = drawn.constBegin(); it != drawn.constEnd(); ++it)
            composedFor.insert(it.key());
        if (m_composer->anyShownOver(region, composedFor)) {
            if (m_composer->copyComposed(region, topLevels, drawn, frame))
                return true;
            // As the user would choose it: the picture, with the windows in it.
            LOG(WARNING) << "X11RegionCapture composing failed, plain copies from now on";
            m_composerUsable = false;
        }
    }
    return m_composer->copyPlain(region, frame);
}
