/*
 * Keeps one program-wide table from window id to paint function; the region copier reads it afresh
 * for each picture it composes.
 */
#include "Forms/ScreenShare/selfdrawnwindows.h"

#include <QHash>
#include <QVector>

namespace {

QHash<WId, SelfDrawnWindows::Painter> &painters()
{
    // Built on the first call, so a window can register however early that happens.
    static QHash<WId, SelfDrawnWindows::Painter> registered;
    return registered;
}

} // namespace

void SelfDrawnWindows::set(WId window, Painter painter)
{
    if (window && painter)
        painters().insert(window, std::move(painter));
}

void SelfDrawnWindows::remove(WId window)
{
    painters().remove(window);
}

SelfDrawnWindows::Painter SelfDrawnWindows::painterOf(WId window)
{
    return painters().value(window);
}

QVector<WId> SelfDrawnWindows::windows()
{
    return painters().keys().toVector();
}
