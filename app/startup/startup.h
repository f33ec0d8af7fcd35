#pragma once

// The steps of start-up that fill Roomcore's models and the application's translators.
// main() calls them in its fixed order; they are separate so that tests can run them.

#include <QString>
#include <QStringList>

class ClassRecording;
class QCoreApplication;
class QTranslator;

namespace cmdline {
class parser;
}

namespace Startup {

// The single-instance id of a role: 0 is a student, any other value a teacher.
QString instanceIdForRole(int role);

// Each creates its model from the parsed options and hands it to DataCenter.
// publishUserInfo also gives the role and nickname to UserManager and returns the
// instance id of the role.
QString publishUserInfo(const cmdline::parser &parser);
void publishConfig(const cmdline::parser &parser);
void publishClassroom(const cmdline::parser &parser);

// Loads "TarvinClass_zh_CN" (the client always speaks Chinese) when the system names at
// least one UI language, and "widgets" in any case; installs what it loaded (widgets
// whether or not the load succeeded).  Returns true when the client's own translator
// was installed.
bool installTranslations(QCoreApplication &app, QTranslator &clientTranslator,
                         QTranslator &widgetsTranslator, const QStringList &uiLanguages,
                         const QString &folder);
// Loads and installs Qt's own Chinese words ("qtbase_zh_CN" from folder, by default Qt's
// translations folder): the file dialog, the standard buttons and the text fields' menus.
// False, logged, when they cannot be loaded (Qt's widgets then speak English).
bool installQtTranslations(QCoreApplication &app, QTranslator &qtTranslator,
                           const QString &folder = QString());

// The session's class recording as the classroom windows see it: its state, its start and
// its notice (made once, with the session manager).
ClassRecording *sessionRecording();
// Gives the window registry the screen share's overlay, made when a share starts, with the
// session's class recording, and the engines the screen their own capture reads.
void installScreenLayer();

// The web engine's remote-debugging port (QTWEBENGINE_REMOTE_DEBUGGING "8898") is opened
// only for a debug start; otherwise the environment is left as it is.
void setUpRemoteDebugging(bool debug);

} // namespace Startup
