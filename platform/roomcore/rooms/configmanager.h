#pragma once

#include "roomcore/classroommodel.h"
#include "roomcore/pptinfo.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QString>

#include <memory>

class LocalClassServer;

// The class configuration and the room information.
//
// init() answers, always from the event loop and never inside init(), with exactly one
// of sigRoomInfoReady, sigRoomInfoError or sigLivePlayBack:
//  - host empty or "local" (ConfigModel): the embedded local room, a description in
//    the program's resources (":/room/*.json"): the one whose "liveId" is the class's,
//    else the default class (":/room/localroom.json"), or the file the test
//    configuration's "room" names by an absolute path; the test configuration's "sync"
//    names a broker for it (see getTestConfig).  When the program names its material
//    folder (setLocalMaterialFolder), init() starts the room's class server
//    (LocalClassServer) and the base server URL is that server's;
//  - any other host: GET <base server URL>/api/classroom/info?liveId=<id> through
//    ZRNetworkManager; an answer in the same format fills the room, anything else
//    (no server, an error, unreadable JSON) gives sigRoomInfoError.
class ROOMCORE_EXPORT ConfigManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static ConfigManager *instance();

    void setMasterPort(int port);
    int masterPort() const { return m_masterPort; }
    void setDebug(bool debug);
    bool isDebug() const { return m_debug; }

    void init();
    void unInit();

    // The class model (the one DataCenter keeps), filled once the room is ready.
    std::shared_ptr<ClassroomModel> getRoomInfo() const;
    // Scheme and host (and port) of the class server, without a trailing "/": for the
    // embedded room its own server's address once that runs, else "http://127.0.0.1".
    QString getBaseServerUrl() const;
    QString getBaseInteractUrl() const;
    // Identifies this run of the client to the servers; made by init().
    QString getSessionId() const { return m_sessionId; }
    // Recorded parts of a past class (part number -> URL).
    QMap<short, QString> getPlaybackVideoList() const { return m_playbackVideos; }
    // Pages of the current interactive courseware.
    QVector<ClassroomModel::QuestionItem> getInteractivePages() const;
    void setStudentPPTInfo(const PPTInfo &info);

    // A value of the test configuration: the file "testconfig.ini" (INI, top-level keys)
    // looked up in configDir when it names a folder by an absolute path, then in the
    // program folder, then in the application-data folder; never in the working folder.
    // Empty when the key is set nowhere.
    static QString getTestConfig(const QString &key, const QString &configDir = QString());

    // An interval of the test configuration in milliseconds: its value when that is a
    // positive whole number, otherwise fallbackMs.
    static int getTestConfigMs(const QString &key, int fallbackMs);

    // The folder of the class material the embedded room serves (the program's
    // "classmaterial"); empty (the default): the embedded room runs no server.
    void setLocalMaterialFolder(const QString &folder);
    // The embedded room's class server runs (requests then go to it, as to a class server).
    bool runsLocalClassServer() const;
    // The key the class's members carry to that server (getBaseServerUrl()), which the
    // teacher's program hands to the class; empty while it does not run.
    QByteArray localClassMemberKey() const;
    static bool isLocalHost(const QString &host);

    void resetState() override;

signals:
    void sigRoomInfoReady();
    void sigRoomInfoError(const QString &reason);
    void sigLivePlayBack();

private:
    ConfigManager();
    void loadLocalRoom(int generation);
    void requestServerRoom(int generation);
    void applyRoom(const QByteArray &json);
    void fail(const QString &reason);
    void startClassServer();

    int m_masterPort = 0;
    bool m_debug = false;
    int m_generation = 0; // answers of an older init() are dropped
    QString m_sessionId;
    QMap<short, QString> m_playbackVideos;
    QString m_materialFolder;
    QPointer<LocalClassServer> m_classServer; // a child of the application
};
