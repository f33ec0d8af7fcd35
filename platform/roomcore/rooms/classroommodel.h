#pragma once

#include "roomcore/pptinfo.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/rtctypes.h"
#include "roomcore/user.h"
#include "roomcore/videoinfo.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The class: start-up sets the live id and the preview fields, Roomcore fills the rest
// from the room information.  Shared through DataCenter as a std::shared_ptr.
class ROOMCORE_EXPORT ClassroomModel
{
public:
    struct MusicItem
    {
        int id = 0;
        QString name; // shown title
        QString url;
        QString fileName; // file name without ".mp3"; empty: the MD5 of the URL
        QString author;
        QString localPath; // replaces the URL when set
        int durationSec = 0;
    };
    struct QuizItem
    {
        QString title;
        int quizId = 0;
    };
    struct QuestionItem
    {
        QString pageUrl;
        int number = 0;
        QString placeholder;
        QString thumbnailUrl;
        QString title;
    };
    struct PushPage
    {
        QString url;
        QString title;
    };
    // A PDF document the teacher may open on the board.
    struct DocumentItem
    {
        QString title;
        QString url;
        int pages = 0; // as the description says; the document itself counts when opened
    };
    struct WebPackage
    {
        QString url;
        QString name;
        QString folder;
        int retryCount = 0;
    };
    struct ReplayInteractiveSegment
    {
        QString url;
        int beginMs = 0;
        int endMs = 0;
        int narrow = 0;
    };
    struct ReplayScreenShareSegment
    {
        int beginMs = 0;
        int endMs = 0;
    };

    // ids and times (server ms)
    qint64 liveId = 0;
    int courseId = 0;
    int lessonId = 0;
    int classId = 0;
    qint64 nextLiveTime = 0;
    qint64 startTime = 0; // scheduled start
    qint64 endTime = 0; // scheduled end
    qint64 classStartTime = 0; // when the teacher started the class; 0 before
    // A description that gives its start relative to the class's opening
    // ("startOffsetMinutes"): the start's distance from it, and whether the end counts
    // from the start.  The opening is the class's start as the room tells it
    // (classStartTime), the program's own start-up until then: every member, one who
    // comes later or comes back included, counts the class from one moment.
    bool startFromOpening = false;
    qint64 startOffsetMs = 0;
    bool endFromStart = false;

    int videoWidth = 320;
    int videoHeight = 240;
    int boardAspectWidth = 16;
    int boardAspectHeight = 9;

    // the run of eight flags
    bool cloudDiskEnabled = false;
    bool seatsBesideBoard = true; // seats in a column beside the board, else a row above
    bool cloudPPT = false; // the teacher's slides come from the cloud disk
    bool interactiveReplay = false; // replay through the engine, not the plain player
    bool preview = false;
    bool treasureEffectPending = true;
    bool autoSeating = true;
    bool fullFrameScreenShare = false;

    // awards
    int awardLimit = 30; // awards above which the effect says the maximum is reached
    int scorePerTrophy = 10;
    int scorePerTreasure = 5;

    // the room
    rtc::RtcType engineType = rtc::RtcTypeFenz;
    QString classTitle;
    QString previewChannel;
    QString syncAddress; // the class's broker ("mqtt://host:port"); empty: none
    // The members' media ("media"."mode"): what the room says of real connections between
    // the programs (WebRTC); unsaid, a class on a broker has them (RtcMediaChoice).  The
    // STUN and TURN servers the connections may use.
    enum class MediaAsked { Unsaid, WebRtc, Synthetic };
    MediaAsked media = MediaAsked::Unsaid;
    QString stunServer; // "stun://host:port"; empty: none
    QString turnServer; // "turn://user:password@host:port" (or "turns://"); empty: none
    // Where the other members' ICE candidates may lead in a class on a network ("networks"
    // of "media": "10.1.0.0/16", or one address); empty: RtcMediaChoice decides.
    QStringList iceNetworks;
    // The members' voices placed around the listener ("spatialAudio" of "media").
    bool spatialAudio = false;
    int maxStudents = 0;
    int maxGoOnCount = 0;
    int studentTotal = 0;
    QString teacherId; // "#" + the teacher's user id, written by the seats
    QVector<User> roster; // teacher and students as the room information lists them
    // The class's staff as the room information names them ("staff"): not members of the
    // class; their notices reach the teacher (TeacherNotifyManager).
    QVector<User> staff;

    // slides and drawing
    PPTInfo pptInfo;
    bool localDeckInUse = false;
    QString localDeckPath;
    QString pptImageUrl;
    int shapeIdBlockSize = 0;

    // lists
    QVector<MusicItem> musicList;
    QVector<QuizItem> quizList;
    QVector<QuestionItem> questionList;
    QVector<PushPage> pushPages;
    QVector<VideoInfo> videoList; // the clips the teacher may play on the board
    QVector<DocumentItem> documents;
    QString weiqiUrl;
    QString chessUrl;
    // The cloud disk's page, when the class has the cloud disk (cloudDiskEnabled).
    QString cloudDiskUrl;
    QString secondChessUrl;

    // web-page packages, in the order they are prepared
    WebPackage quizPackage;
    WebPackage chessPackage;
    WebPackage codePackage;
    WebPackage extraPackage;
    WebPackage contestPackage;
    // The class's effect template for the members' own cameras: a zip whose folder holds
    // "description.json"; no url for none.
    WebPackage effectsPackage;
    QString weiqiRoute = QStringLiteral("#/weiqi/chessboard");
    QString chessEditorRoute = QStringLiteral("#/chess/editor");
    QString chessAnalysisRoute = QStringLiteral("#/chess/analysis");
    QString chessPagesFolder;
    QString codePagesFolder;
    QString contestPagesFolder;
    QString quizPagesFolder;

    // replay
    QString replayVideoUrl;
    QVector<ReplayInteractiveSegment> replayInteractiveSegments;
    QVector<ReplayScreenShareSegment> replayScreenShareSegments;
};
