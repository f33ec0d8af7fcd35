#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QString>
#include <QUrl>

// A page's address as the log may hold it: the values of the query items that carry a
// credential (a member's "answerKey") are left out.
class BASEWIDGETS_EXPORT WebUrlText
{
public:
    static QString forLog(const QUrl &url);
};
