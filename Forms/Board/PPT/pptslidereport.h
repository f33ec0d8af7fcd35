#pragma once

// The teacher's usage reports of the slides: which slide was shown and which was left,
// each named by its page key ("resourceId|slide").
namespace PPTSlideReport {

enum Action {
    SlideShown = 19,
    SlideLeft = 20,
};

void send(Action action, int resourceId, int slide);

} // namespace PPTSlideReport
