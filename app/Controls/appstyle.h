#pragma once

class QApplication;

// The look of the whole process, set up once at start-up: the Qt style "Windows" (before
// the application object exists, or at once after it) and the application style sheet
// ":/qss/App".  Whatever renders the client's widgets outside the program (the screenshot
// programs) sets it up through these same calls.
class AppStyle
{
public:
    static void setApplicationStyle();
    // The resource's text, unchanged (no DPI rescaling); nothing when it cannot be read.
    static void installStyleSheet(QApplication &app);
};
