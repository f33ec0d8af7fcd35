/*
 * Sets the process-wide Qt style and style sheet; a sheet that is empty or unreadable leaves the
 * present one in place.
 */
#include "app/Controls/appstyle.h"

#include "app/Controls/dpiutil.h"

#include <QApplication>
#include <QStyleFactory>

void AppStyle::setApplicationStyle()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
}

void AppStyle::installStyleSheet(QApplication &app)
{
    const QString text = readStyleSheetFile(QStringLiteral(":/qss/App"));
    if (!text.isEmpty())
        app.setStyleSheet(text);
}
