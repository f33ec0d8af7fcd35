/*
 * Looks on disk for a deck's player page and returns the first candidate path that exists, or an
 * empty string.
 */
#include "Forms/Board/PPT/pptdeckpage.h"

#include <QFile>

namespace PPTDeckPage {

QString localPlayerPage(const QString &deckFolder)
{
    if (deckFolder.isEmpty())
        return QString();
    // The page names begin with a forward slash, so D:\deck becomes D:/deck and then
    // D:/deck/index.html.
    const QString folder = QString(deckFolder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const char *page : { "/index.html", "/keslide/play.html" }) {
        if (QFile::exists(folder + QLatin1String(page)))
            return folder + QLatin1String(page);
    }
    return QString();
}

} // namespace PPTDeckPage
