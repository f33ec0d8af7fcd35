#pragma once

// Reading the demo deck page that a slide module plays: where it stands and what it was
// asked (its PPTController's record of calls).

#include <QString>
#include <QStringList>

class DWebEngineView;
class PPTModule;

namespace DeckPage {

constexpr int kWaitMs = 30000;
// The demo deck of the embedded room: five slides with 0, 2, 1, 3 and 0 steps.
extern const char kDeckUrl[];

struct State
{
    int slide = -1;
    int scene = -1;
    int slideCount = -1;
    QStringList calls;
    bool marked = false; // the mark() of this page load is still there
};

// The web view that plays the module's deck.
DWebEngineView *view(PPTModule *module);
// What the page shows now; slide -1 when it did not answer.
State read(DWebEngineView *view);
// Waits until the page shows the slide and step; false (with a test message) otherwise.
bool waitFor(DWebEngineView *view, int slide, int scene);
// Waits until the module's player reported its slide count.
bool waitInited(PPTModule *module);
// Runs a script in the page (main world) without reading an answer.
void run(DWebEngineView *view, const QString &script);
// Marks the page load, so that a reload shows.
void mark(DWebEngineView *view);
QString describe(const State &state);

} // namespace DeckPage
