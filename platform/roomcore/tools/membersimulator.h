#pragma once

#include "roomcore/rtctypes.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

class PenReplay;
class QSocketNotifier;

// One member of a class, run through Roomcore's managers and sync channel as the client
// runs them.  Every message it receives is printed as one JSON line
//   {"topic":"stage","type":"up","sender":"t-1001","body":{...}}
// and so is everything that happens to it:
//   {"event":"joined"}   {"event":"reconnecting","code":7}   {"event":"joined again"}
//   {"event":"online","userId":...}   {"event":"offline","userId":...}
//   {"event":"dropped","reason":...}  a frame the channel refused
//   {"event":"chat","userId":...,"nickName":...,"role":2,"content":...}  a chat message as
//                                the chat shows it
//   {"event":"shape","id":..,"page":..,"erased":..,"restored":..,"points":[[x,y],...]}  a
//                                finished shape of the whiteboard (restored: found on joining)
//   {"event":"notice","msgId":...,"time":ms,"text":...}  a notice for the teacher as its
//                                notice list shows it (the teacher only)
//
// Commands come as JSON lines, from a script file once joined and then from standard
// input; each is answered with {"event":"done","n":<its number>} or {"event":"error"}:
//   {"send":{"topic":"chat","type":"text","body":{...}}}  any message
//   the class:
//   {"call":"stageUp","userId":"s-2001","x":0,"y":0,"w":320,"h":240}
//   {"call":"stageDown","userId":"s-2001"}
//   {"call":"share","on":true}   {"call":"chess","on":true}   {"call":"classStart"}
//   {"call":"classOver"}         {"call":"startTime","time":ms}
//   {"call":"camera","userId":"s-2001","state":-1}   {"call":"microphone",...}
//   {"call":"requestLogs","userId":"s-2001"}
//   the board and the slides:
//   {"call":"givePen","userId":"s-2001","on":true}   (the teacher)
//   {"call":"stroke","id":7,"page":0,"width":4,"points":[[x,y],...]}  a finished pen stroke
//                                on the whiteboard
//   {"call":"clearPage","page":0}
//   {"call":"pen","file":"writing.jsonl"}  writes with a dot pen on the practice pages, as
//                                the recording (PenRecording) wrote; the command is done once
//                                the recording is read, and {"event":"pen","sent":true}
//                                follows its last sample (a student only)
//   {"call":"deck","url":"https://...","resourceId":7}   {"call":"slide","page":3}
//   {"call":"step","step":2}     the slides' deck, page and step (PPTManagerBase)
//   the chat:
//   {"call":"mute","userId":"s-2001","on":true}   {"call":"muteAll","on":true}
//   the teacher's class server:
//   {"call":"shareAccess","origin":"http://127.0.0.1:4242","key":"<64 hex digits>"}  hands
//                   the class the key to that server (ClassAccessManager)
//   the member:
//   {"dump":true}   prints {"event":"state",...}: members (online, role, nickname, devices),
//                   stage, room status, slides (where each deck stands: url, resourceId,
//                   page, step), chat (muteAll, muted: who may not chat), classServer
//                   (the teacher's server whose key the member holds: origin, key)
//   {"leave":true}  leaves the class;   {"quit":true}  leaves and ends the program
class MemberSimulator : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString address;
        QString liveId;
        QString userId;
        QString nickname;
        QString teacherId;
        QString cookies;
        int role = 0;
        // A room description (RoomInfoParser's format): its roster says who the members
        // are, and its teacher is the class's teacher unless teacherId names one.
        QString roomFile;
        QString scriptFile;
    };

    explicit MemberSimulator(const Options &options, QObject *parent = nullptr);

    // Joins the class; false (with the reason printed) when the options cannot.
    bool start();

private:
    void print(const QJsonObject &line);
    void printEvent(const QString &event, const QJsonObject &fields = {});
    void onJoined();
    void onStdin();
    void runLine(const QByteArray &line);
    bool runCommand(const QJsonObject &command, QString *error);
    bool runCall(const QJsonObject &command, QString *error);
    bool readRoom(QString *error);
    bool drawStroke(const QJsonObject &command, QString *error);
    bool writeWithPen(const QJsonObject &command, QString *error);
    void printShapes(const StringMap &records, bool restored);
    // The calls on the board's pages and the chat; false for an unknown call.
    bool runClassCall(const QString &call, const QJsonObject &command);
    QJsonObject stateDump() const;
    void leave();

    Options m_options;
    QSocketNotifier *m_stdin = nullptr;
    PenReplay *m_pen = nullptr;
    QByteArray m_stdinBuffer;
    QList<QByteArray> m_waiting; // commands that came before the class was joined
    bool m_joined = false;
    bool m_left = false;
    int m_commandCount = 0;
};
