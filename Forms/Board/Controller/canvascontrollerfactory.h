#pragma once

class CanvasController;

// The process-wide canvas controllers of the board, the courseware and the slides, each
// made on first use and bound to the manager of the local role.
class CanvasControllerFactory
{
public:
    static CanvasControllerFactory *instance();

    CanvasController *boardController();
    CanvasController *coursewareController();
    CanvasController *pptController();

private:
    CanvasControllerFactory() = default;
};
