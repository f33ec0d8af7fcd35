#pragma once

#include <QString>
#include <QStringList>

// Texts that several parts of the client must spell the same way.

// Object name of the board area of the classroom window.
static const QString boardObjectName = QStringLiteral("board");
// Class-server path of the device check's result upload.
static const QString deviceDetectPath = QStringLiteral("/app/common/detect");
// Object name of the loading area placed by the main panel's layout.
static const QString loadingAreaObjectName = QStringLiteral("area_loading");
// Drag data: a member's user id as UTF-8 text, from a seat row to the board.
static const QString dragToBoardMimeType = QStringLiteral("text/drag_to_board");
// Drag data: a JSON object with "userId", "x" and "y", from a stage tile on the board.
static const QString dragToSeatOrBoardMimeType = QStringLiteral("text/drag_to_seat_or_board");
// Object name of the pushed web page module.
static const QString pushWebModuleObjectName = QStringLiteral("pushWebModule");
// Current students of a class: %1 the live id, %2 the API version.
static const QString currentStudentPath
    = QStringLiteral("/pc/getCurrentStudent?liveId=%1&zolpApiVersion=%2");

// Class-server path of a replay viewer's progress: %1 the live id.
static const QString replayHeartbeatPath = QStringLiteral("/app/student/heartbeat?liveId=%1");
// The classroom web site, named as the referrer of every replay video request.
static const QString classroomWebSite = QStringLiteral("https://www.tarvinclass.com/");
// Upload of a finished device check.
static const QString deviceCheckResultPath = QStringLiteral("/app/common/detect");
// The support page a failed device check offers, opened in the system browser.
static const QString deviceCheckHelpUrl
    = QStringLiteral("https://help.tarvinclass.com/device-check");

// Name and build version of the client (log banner, crash reporter, remote log, records).
static const char *const kAppName = "TarvinClass";
static const char *const kAppVersion = "2.15.1";

// Host of the chess web service: its pages are "<host>/interactive/chess?..." and
// "<host>/interactive/zolpChess?...".
static const QString chessPageHost = QStringLiteral("chess-h5.tarvinclass.net");

// The hosts whose web pages may use the camera and the microphone: the class server and
// our own web services (each with its subdomains).
inline QStringList trustedWebHosts(const QString &classServerHost)
{
    return { classServerHost, QStringLiteral("tarvinclass.net"),
             QStringLiteral("tarvinclass.com") };
}
