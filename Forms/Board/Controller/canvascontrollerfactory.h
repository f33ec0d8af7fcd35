#pragma once

class CanvasController;
class PPTCanvasController;

// The process-wide canvas controllers of the board, the slides and the courseware, each
// made on first use and bound to the manager of the local member's role at that moment.
class CanvasControllerFactory
{
public:
    static CanvasControllerFactory *instance();

    CanvasController *boardController();
    PPTCanvasController *cloudPPTController();
    PPTCanvasController *pptController();
    CanvasController *coursewareController();

private:
    CanvasControllerFactory() = default;
};
