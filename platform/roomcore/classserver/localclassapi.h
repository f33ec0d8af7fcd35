#pragma once

#include "roomcore/localcontest.h"
#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVector>

#include <functional>

class LocalHttpReply;
class LocalHttpRequest;

// What the embedded room's class server answers to the requests the program sends to a
// class server, each in the class server's envelope {"code", "data", "message"}.  A body
// or a query it cannot take is answered with code 400 and a message naming the field, as
// a class server refuses it; the program shows that the way it shows any refusal.
//
//   POST /pc/teacher/createContest {"quizId": n > 0, "interval": ms, 5000 to 100000 (10000
//        when absent), ...} -> {"contestId": "contest-<n>", "baseUrl":
//        <base>/classmaterial/web/contest/index.html}: the contest runs the questions of the
//        material's "web/contest/quiz-<n>.json" (LocalContest) from now on
//   POST /pc/teacher/endContest {"contestId": a contest made here}
//   GET  /h5/contest/state?contestId=..  -> the running contest's state (LocalContest::state)
//   POST /h5/contest/answer {"contestId", "question": its index, "choice", "userId",
//        "answerKey"} -> code 200 when taken; 403 not the member's (as a question page's
//        answer), 409 not the running question, the member out or answered already
//   POST /pc/teacher/createExamQuestionId {"liveId": n, "questionUrl": "..."}
//        -> {"questionId": n, "interactId": "interact-<n>"}
//   GET  /pc/teacher/getInteractInfo?interactId=..&onlinePersonNum=n
//        -> the tally of the answers to that question (empty before the first)
//        The question is judged here when its page is one of the material's that this
//        server serves and holds its question (LocalQuestionPage); any other is not.
//   POST /h5/question/answer {"interactId": a question made here, "choice": an option,
//        "options": 1..4 (read for a question not judged here), "userId", "answerKey"}
//        -> code 200: a question page's answer for the member, counted in the tally and
//        listed with the member's choice and score, when the answer check holds the
//        member's key (see AnswerKeyManager); one answer per member and question, the
//        first.  Right or wrong is the server's word, never the request's; an answer to a
//        question not judged here is kept with its choice only (no score, no right
//        answer: "rightAnswer" -1 in the tally)
//   GET  /pc/teacher/endOfAnswer, POST /app/student/heartbeat?liveId=n  -> code 200
//   GET  /pc/getCurrentStudent -> {"studentsTotalNumber", "teacherUserId"} of the room
//   POST /app/common/detect {a JSON object}
//   GET  /resource/local/info?url=<page> -> {"zipMd5", "localUrl"} when one of the
//        material's web-page packages holds the page (packages/webpackages.json), else {}
//   POST /api/upload/image | /api/upload/log (the file as the body, its name in
//        "X-File-Name") -> {"url"}: a picture is then served at /uploads/<name>; a log
//        archive is kept and never served
class ROOMCORE_EXPORT LocalClassApi
{
public:
    // A request that is not one of the routes above is not found: false.
    bool answers(const QString &path) const;
    // The largest body a request to `path` may bring: an upload's file, or a JSON body of
    // at most kMaxJsonBodyBytes.
    static constexpr qint64 kMaxJsonBodyBytes = 1024 * 1024;
    static qint64 maxBodyBytes(const QString &path);
    // A contest's time per question, in ms.
    static constexpr int kMinContestIntervalMs = 5000;
    static constexpr int kMaxContestIntervalMs = 100000;
    static constexpr int kDefaultContestIntervalMs = 10000;
    LocalHttpReply answer(const LocalHttpRequest &request);

    // The server's own address ("http://127.0.0.1:<port>"), for the addresses it hands out.
    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }
    void setMaterialFolder(const QString &folder) { m_materialFolder = folder; }
    // Where uploads are kept; pictures in "images/", log archives in "logs/".
    void setUploadFolder(const QString &folder) { m_uploadFolder = folder; }
    QString uploadedPicturesFolder() const;
    // Who the room expects, for the class information.
    void setRoom(const QString &teacherUserId, int studentTotal);
    // Whether a question page's answer key is the member's; without one no answer is taken.
    using AnswerCheck = std::function<bool(const QString &userId, const QString &key)>;
    void setAnswerCheck(AnswerCheck check) { m_answerCheck = std::move(check); }

private:
    LocalHttpReply createContest(const QJsonObject &body);
    LocalHttpReply endContest(const QJsonObject &body);
    LocalHttpReply contestState(const LocalHttpRequest &request) const;
    LocalHttpReply contestAnswer(const QJsonObject &body);
    bool isMembersAnswer(const QJsonObject &body) const;
    LocalHttpReply createQuestion(const QJsonObject &body);
    LocalHttpReply interactInfo(const LocalHttpRequest &request) const;
    LocalHttpReply takeAnswer(const QJsonObject &body);
    LocalHttpReply classInfo() const;
    LocalHttpReply localInfo(const LocalHttpRequest &request) const;
    LocalHttpReply upload(const LocalHttpRequest &request, const QString &kind);
    // The path below the material folder of one of this server's "/classmaterial/" pages;
    // empty for any other address.
    QString materialPath(const QUrl &url) const;

    QString m_baseUrl;
    QString m_materialFolder;
    QString m_uploadFolder;
    QString m_teacherUserId;
    int m_studentTotal = 0;
    int m_lastContest = 0;
    int m_lastQuestion = 0;
    int m_lastUpload = 0;
    QHash<QString, LocalContest> m_contests;
    AnswerCheck m_answerCheck;
    // The answers to each question made here, by interaction id.
    struct Answer
    {
        QString userId;
        int choice = 0;
        bool right = false;
    };
    struct Tally
    {
        int options = 0; // of the question page; 0: not judged here
        int rightAnswer = -1;
        QVector<int> chosen; // how many chose each option
        int right = 0;
        QVector<Answer> answers; // in the order they came
    };
    QHash<QString, Tally> m_tallies;
    // The right answer and option count of the question a page asks, when this server
    // serves the page and it holds its question; 0 options otherwise.
    void judgeBy(const QUrl &page, Tally *tally) const;
};
