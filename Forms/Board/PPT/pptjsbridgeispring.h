#pragma once

#include "Forms/Board/PPT/pptjsbridgebase.h"

#include <QVariant>

// The bridge of the HTML5 slide player: the player reports the deck's slide count once it
// is ready and its slide and animation step ("scene") on every move.  On the teacher's
// client each move becomes the deck's page and step in Roomcore, which the students follow.
class PPTJsBridgeISpring : public PPTJsBridgeBase
{
    Q_OBJECT
public:
    // Installs the web-channel script into the view's page; the module registers the
    // bridge on the view.
    PPTJsBridgeISpring(DWebEngineView *view, bool cloud);

    bool canNextStep() const override { return true; }
    bool canPrevStep() const override { return true; }
    int currentStep() const override { return m_currentStep; }
    void jumpToScene(int slide, int step) override;
    // Teacher: the class was told of another step than the player stands on (a restored
    // place the player was never taken to); the next move tells the step too.
    void tellStepWithNextMove() { m_stepUntold = true; }
    // The player's page is loaded again: it starts on the deck's first slide and step, and
    // its way back to the slide it stood on is no new slide (the pens stay given).
    void startOver();

public slots:
    // {"slideCount": n}
    void sendPPTInfo(const QVariant &value);
    // {"slide": 0-based, "scene": step}; a key that is absent or null keeps its value.
    void sendPPTCurInfo(const QVariant &value);

private:
    int m_currentStep = 0;
    bool m_stepUntold = false;
    // The slide a page loaded again goes back to; -1 when none.
    int m_returnTo = -1;
};
