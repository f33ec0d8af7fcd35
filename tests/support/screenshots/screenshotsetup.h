#pragma once

#include <QDir>

#include <optional>

class QApplication;

// The start of a screenshot program.
namespace ScreenshotSetup {

// The look start-up gives the program: its Qt style and its application style sheet,
// through the program's own start-up calls.
void installApplicationStyle(QApplication &app);

// The Chinese translations from the program's "translations" folder, as the program loads
// them; a message when they are not there (the shots then show the source texts).
void installTranslations(QApplication &app);

// The folder the first argument names ("screenshots" in the working folder without one),
// made if missing; nothing, with a message, when it cannot be made.
std::optional<QDir> outputFolder(int argc, char *argv[]);

} // namespace ScreenshotSetup
