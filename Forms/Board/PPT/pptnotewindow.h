#pragma once

#include <QString>

// The speaker-notes window of the slides, one for the classroom ("PPTNoteDialog"), made
// on first use over the classroom window.
namespace PPTNoteWindow {

// Opens the notes (made and filled with the slide's note the first time) or closes them.
void toggle(int resourceId, int slide, const QString &deckName);
// Fills the notes with the slide's note, when they are open.
void refillIfShown(int resourceId, int slide, const QString &deckName);

} // namespace PPTNoteWindow
