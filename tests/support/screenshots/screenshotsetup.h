#pragma once

#include <QDir>

#include <optional>

class QApplication;

// The start of a screenshot program.
namespace ScreenshotSetup {

// The style sheet start-up installs (":/qss/App"), from the program's resources.
void installApplicationStyleSheet(QApplication &app);

// The Chinese translations from the program's "translations" folder, as the program loads
// them; a message when they are not there (the shots then show the source texts).
void installTranslations(QApplication &app);

// The folder the first argument names ("screenshots" in the working folder without one),
// made if missing; nothing, with a message, when it cannot be made.
std::optional<QDir> outputFolder(int argc, char *argv[]);

} // namespace ScreenshotSetup
