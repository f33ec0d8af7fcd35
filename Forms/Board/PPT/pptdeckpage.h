#pragma once

#include <QString>

// Where an unpacked deck's player page is: the deck folder (either slash) with
// "/index.html" or else "/keslide/play.html", whichever file exists first; empty when the
// folder is empty or holds neither.
namespace PPTDeckPage {

QString localPlayerPage(const QString &deckFolder);

} // namespace PPTDeckPage
