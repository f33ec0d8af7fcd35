#pragma once

#include <functional>

class QWidget;

// The slide page's keys, in the page's window: Left and Up step back, Right and Down step
// forward, Return and Enter confirm the page box, Space is taken and does nothing.  Each
// acts only on the teacher's client.
namespace PPTShortcuts {

struct Actions
{
    std::function<void()> back;
    std::function<void()> forward;
    std::function<void()> commit;
};

void install(QWidget *page, bool teacher, const Actions &actions);

} // namespace PPTShortcuts
