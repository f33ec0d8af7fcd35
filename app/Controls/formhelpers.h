#pragma once

#include "app/Controls/dpiutil.h"

#include <QLatin1String>

// Helpers of the forms the client builds in code.

// A size given in 96-dpi pixels, multiplied by DpiUtil::factor() and truncated, as every
// int size of the client is.
inline int px(int value)
{
    return static_cast<int>(value * DpiUtil::factor());
}

// Gives the widget (or layout) its object name, the name style sheets and finders use,
// and returns it: `auto *close = named(new QPushButton(head), "btn_close");`.
template<class T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}
