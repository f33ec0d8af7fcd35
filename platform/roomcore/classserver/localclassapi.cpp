/*
 * Answers the class server's routes: contests, questions with their tallies, class facts, local
 * copies of pages, and uploads. answer() checks the method, serves the routes that need no JSON
 * body, then parses the body once and passes it to the handler for the path. Contests and tallies
 * are kept in maps under ids made here, so a create call must come before the answers that name
 * its id. An answer counts only after isMembersAnswer() has accepted the member. Refusals carry a
 * code and a reason, mostly 400 through refuse().
 */
#include "localclassapi.h"

#include "roomcore/jsonnumber.h"
#include "localclassaccess.h"
#include "localhttpreply.h"
#include "localhttprequest.h"
#include "localmaterialfolder.h"
#include "localquestionpage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>

#include <limits>

namespace {

const char kMaterialPrefix[] = "/classmaterial/";
const char kContestPage[] = "/classmaterial/web/contest/index.html";
const char kPackageList[] = "/packages/webpackages.json";
const char kUploadPrefix[] = "/api/upload/";

LocalHttpReply refuse(const QString &message)
{
    return LocalHttpReply::envelope(400, QJsonObject(), message);
}

// The body of a POST as a JSON object; false with the reply to answer otherwise.
bool readBody(const LocalHttpRequest &request, QJsonObject *object, LocalHttpReply *refusal)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body(), &error);
    // Text that does not parse gives a null document, so this one test covers broken JSON as well
    // as an array.
    if (!document.isObject()) {
        *refusal = refuse(QStringLiteral("the body is not a JSON object"));
        return false;
    }
    *object = document.object();
    return true;
}

// The web-page packages of the material folder: which pages (a folder below the
// material, "web/reading/") each package (its MD5 name) holds.
struct PackagedPages
{
    // Ends with a slash, which readPackageList() checks, so "web/read/" cannot match a page below
    // "web/reading/".
    QString pages;
    QString zipMd5;
};

QVector<PackagedPages> readPackageList(const QString &materialFolder)
{
    QVector<PackagedPages> list;
    QFile file(materialFolder + QLatin1String(kPackageList));
    // A missing list is no error: the result is empty and localInfo() then finds no local copy.
    if (materialFolder.isEmpty() || !file.open(QIODevice::ReadOnly))
        return list;
    // Upper-case digits only; an entry with a lower-case MD5 is refused.
    static const QRegularExpression md5(QStringLiteral("^[0-9A-F]{32}$"));
    // Content that is not a JSON array gives an empty array here, and so an empty list.
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue &entry : entries) {
        const QString pages = entry.toObject().value(QStringLiteral("pages")).toString();
        const QString zipMd5 = entry.toObject().value(QStringLiteral("zipMd5")).toString();
        // The folder is compared with what materialPath() returns, which has no leading slash, so
        // an entry starting with one could not match. One bad entry is skipped and the others
        // still count.
        if (pages.isEmpty() || !pages.endsWith(QLatin1Char('/')) || pages.startsWith('/')
            || pages.contains(QLatin1String("..")) || !md5.match(zipMd5).hasMatch()) {
            qWarning().noquote() << "class server: package list entry refused:" << pages;
            continue;
        }
        list.append({ pages, zipMd5 });
    }
    return list;
}

} // namespace

bool LocalClassApi::answers(const QString &path) const
{
    // Paths must match exactly. answer() has no test of its own for an unknown path, so this has
    // to be asked first. A new route needs an entry here and a branch in answer(), and a POST
    // route also needs a place in postRoute.
    static const QSet<QString> routes {
        QStringLiteral("/pc/teacher/createContest"),
        QStringLiteral("/pc/teacher/endContest"),
        QStringLiteral("/pc/teacher/createExamQuestionId"),
        QStringLiteral("/pc/teacher/getInteractInfo"),
        QStringLiteral("/pc/teacher/endOfAnswer"),
        QStringLiteral("/pc/getCurrentStudent"),
        QStringLiteral("/h5/question/answer"),
        QStringLiteral("/h5/contest/state"),
        QStringLiteral("/h5/contest/answer"),
        QStringLiteral("/app/common/detect"),
        QStringLiteral("/app/student/heartbeat"),
        QStringLiteral("/resource/local/info"),
        QStringLiteral("/api/upload/image"),
        QStringLiteral("/api/upload/log"),
    };
    return routes.contains(path);
}

LocalHttpReply LocalClassApi::answer(const LocalHttpRequest &request)
{
    const QString path = request.path();
    const bool post = request.method() == "POST";
    // The prefix covers createContest and createExamQuestionId. The test below works both ways: a
    // GET to one of these routes gets 405, and so does a POST to a route that only reads. Every
    // method other than POST counts as reading.
    const bool postRoute = path.startsWith(QLatin1String("/pc/teacher/create"))
        || path == QLatin1String("/pc/teacher/endContest")
        || path == QLatin1String("/app/common/detect")
        || path == QLatin1String("/app/student/heartbeat")
        || path == QLatin1String("/h5/question/answer")
        || path == QLatin1String("/h5/contest/answer")
        || path.startsWith(QLatin1String(kUploadPrefix));
    if (post != postRoute)
        return LocalHttpReply::status(405);
    // Uploads leave before readBody(), since their body is a file and not JSON.
    if (path.startsWith(QLatin1String(kUploadPrefix)))
        return upload(request, path.mid(int(qstrlen(kUploadPrefix))));
    if (path == QLatin1String("/pc/teacher/getInteractInfo"))
        return interactInfo(request);
    if (path == QLatin1String("/pc/getCurrentStudent"))
        return classInfo();
    if (path == QLatin1String("/h5/contest/state"))
        return contestState(request);
    if (path == QLatin1String("/resource/local/info"))
        return localInfo(request);
    // Neither route uses anything from the request, so a heartbeat with an empty or broken body is
    // still answered with 200.
    if (path == QLatin1String("/pc/teacher/endOfAnswer")
        || path == QLatin1String("/app/student/heartbeat"))
        return LocalHttpReply::envelope(200);

    QJsonObject body;
    LocalHttpReply refusal;
    if (!readBody(request, &body, &refusal))
        return refusal;
    if (path == QLatin1String("/pc/teacher/createContest"))
        return createContest(body);
    if (path == QLatin1String("/pc/teacher/endContest"))
        return endContest(body);
    if (path == QLatin1String("/pc/teacher/createExamQuestionId"))
        return createQuestion(body);
    if (path == QLatin1String("/h5/question/answer"))
        return takeAnswer(body);
    if (path == QLatin1String("/h5/contest/answer"))
        return contestAnswer(body);
    return LocalHttpReply::envelope(200); // the device check's result: taken
}

qint64 LocalClassApi::maxBodyBytes(const QString &path)
{
    // The path alone decides, so the limit can be known before any of the body has come.
    return path.startsWith(QLatin1String(kUploadPrefix)) ? LocalHttpRequest::kMaxBodyBytes
                                                         : kMaxJsonBodyBytes;
}

QString LocalClassApi::uploadedPicturesFolder() const
{
    // Without an upload folder the answer stays empty; adding the suffix anyway would name
    // "/images" at the root of the disk.
    return m_uploadFolder.isEmpty() ? QString() : m_uploadFolder + QStringLiteral("/images");
}

void LocalClassApi::setRoom(const QString &teacherUserId, int studentTotal)
{
    m_teacherUserId = teacherUserId;
    m_studentTotal = studentTotal;
}

LocalHttpReply LocalClassApi::createContest(const QJsonObject &body)
{
    int quizId = 0;
    // The id reaches the file name below as a checked number, so no text from the request becomes
    // part of the path.
    if (!JsonNumber::toInt(body.value(QStringLiteral("quizId")), 1, std::numeric_limits<int>::max(),
                           &quizId))
        return refuse(QStringLiteral("\"quizId\" is not a quiz"));
    // The default stands only when "interval" is absent; a value that is present but out of range
    // is refused, not replaced.
    int intervalMs = kDefaultContestIntervalMs;
    if (body.contains(QStringLiteral("interval"))
        && !JsonNumber::toInt(body.value(QStringLiteral("interval")), kMinContestIntervalMs,
                              kMaxContestIntervalMs, &intervalMs))
        return refuse(QStringLiteral("\"interval\" is not 5000 to 100000 ms"));
    QFile file(QStringLiteral("%1/web/contest/quiz-%2.json").arg(m_materialFolder).arg(quizId));
    QVector<LocalContest::Question> questions;
    // Preset for the case that the file is missing; readQuiz() gets the same variable for its own
    // reason.
    QString why = QStringLiteral("the class material holds no such quiz");
    // The order matters: the size is tested before readAll(), so an oversized file is not loaded.
    // A missing file has size 0 and fails at open().
    if (m_materialFolder.isEmpty() || file.size() > kMaxJsonBodyBytes
        || !file.open(QIODevice::ReadOnly)
        || !LocalContest::readQuiz(file.readAll(), &questions, &why))
        return refuse(QStringLiteral("quiz %1: %2").arg(quizId).arg(why));
    // The counter goes up with each contest, so ending one does not free its id for the next.
    const QString contestId = QStringLiteral("contest-%1").arg(++m_lastContest);
    m_contests.insert(contestId,
                      LocalContest(questions, intervalMs, QDateTime::currentMSecsSinceEpoch()));
    return LocalHttpReply::envelope(
        200,
        { { QStringLiteral("contestId"), contestId },
          { QStringLiteral("baseUrl"), m_baseUrl + QLatin1String(kContestPage) } });
}

LocalHttpReply LocalClassApi::endContest(const QJsonObject &body)
{
    const QString contestId = body.value(QStringLiteral("contestId")).toString();
    // remove() returns how many entries went, so 0 means an unknown id or a contest already ended.
    // After this, state and answer requests for the contest are refused as well.
    if (!m_contests.remove(contestId))
        return refuse(QStringLiteral("\"contestId\" names no running contest"));
    return LocalHttpReply::envelope(200);
}

LocalHttpReply LocalClassApi::contestState(const LocalHttpRequest &request) const
{
    const auto contest
        = m_contests.find(request.query().queryItemValue(QStringLiteral("contestId")));
    if (contest == m_contests.end())
        return refuse(QStringLiteral("\"contestId\" names no running contest"));
    // The contest is handed the server's time here, in createContest() and in contestAnswer(), so
    // its start, state and answers are all measured on one clock.
    return LocalHttpReply::envelope(200, contest->state(QDateTime::currentMSecsSinceEpoch()));
}

LocalHttpReply LocalClassApi::contestAnswer(const QJsonObject &body)
{
    const auto contest = m_contests.find(body.value(QStringLiteral("contestId")).toString());
    if (contest == m_contests.end())
        return refuse(QStringLiteral("\"contestId\" names no running contest"));
    int question = 0;
    int choice = 0;
    // These bounds only sort out values that cannot be an index. Whether the question runs and has
    // that option is decided by the contest's answer() below.
    if (!JsonNumber::toInt(body.value(QStringLiteral("question")), 0, LocalContest::kMaxQuestions,
                           &question)
        || !JsonNumber::toInt(body.value(QStringLiteral("choice")), 0, 3, &choice))
        return refuse(QStringLiteral("\"question\" or \"choice\" is not an index"));
    // Checked before the contest is touched, so an answer that is not the member's changes nothing
    // in it.
    if (!isMembersAnswer(body))
        return LocalHttpReply::envelope(403, QJsonObject(),
                                        QStringLiteral("the answer is not the member's"));
    // A choice the question does not offer is a bad request, 400. The other refusals are
    // well-formed answers that the contest's present state rules out, and they get 409.
    switch (contest->answer(body.value(QStringLiteral("userId")).toString(), question, choice,
                            QDateTime::currentMSecsSinceEpoch())) {
    case LocalContest::Answer::Taken:
        return LocalHttpReply::envelope(200);
    case LocalContest::Answer::NoOption:
        return refuse(QStringLiteral("\"choice\" is not an option"));
    case LocalContest::Answer::NotRunning:
        return LocalHttpReply::envelope(409, QJsonObject(),
                                        QStringLiteral("the question is not running"));
    case LocalContest::Answer::Out:
        return LocalHttpReply::envelope(409, QJsonObject(),
                                        QStringLiteral("the member is out of the contest"));
    // Leaves the switch for the return below it, so the function ends in a reply whatever value
    // comes.
    case LocalContest::Answer::Again:
        break;
    }
    return LocalHttpReply::envelope(409, QJsonObject(),
                                    QStringLiteral("the member has answered already"));
}

bool LocalClassApi::isMembersAnswer(const QJsonObject &body) const
{
    const QString userId = body.value(QStringLiteral("userId")).toString();
    // With no m_answerCheck set, every answer is refused.
    return !userId.isEmpty() && m_answerCheck
        && m_answerCheck(userId, body.value(QStringLiteral("answerKey")).toString());
}

LocalHttpReply LocalClassApi::createQuestion(const QJsonObject &body)
{
    qint64 liveId = 0;
    if (!JsonNumber::toInt64(body.value(QStringLiteral("liveId")), 0, JsonNumber::kMaxExact,
                             &liveId))
        return refuse(QStringLiteral("\"liveId\" is not a class"));
    const QString page = body.value(QStringLiteral("questionUrl")).toString();
    const QUrl url(page, QUrl::StrictMode);
    // QUrl lower-cases the scheme while parsing, so "HTTP" in the request passes as well.
    if (page.isEmpty() || !url.isValid()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return refuse(QStringLiteral("\"questionUrl\" is not a web address"));
    // One counter feeds both ids: question 7 goes with "interact-7". The interactId is the one
    // that finds the tally later.
    const int questionId = ++m_lastQuestion;
    const QString interactId = QStringLiteral("interact-%1").arg(questionId);
    Tally tally;
    // The right answer is read once, while the question is being made, so a later change to the
    // page's file does not alter how its answers are judged.
    judgeBy(url, &tally);
    m_tallies.insert(interactId, tally);
    return LocalHttpReply::envelope(200,
                                    { { QStringLiteral("questionId"), questionId },
                                      { QStringLiteral("interactId"), interactId } });
}

LocalHttpReply LocalClassApi::takeAnswer(const QJsonObject &body)
{
    // A question must have been made by createQuestion() first; an answer does not open a tally by
    // itself.
    const auto tally = m_tallies.find(body.value(QStringLiteral("interactId")).toString());
    if (tally == m_tallies.end())
        return refuse(QStringLiteral("\"interactId\" names no question"));
    // The page's own options and right answer when the question is judged here; whatever
    // right answer the request names is never read.
    const bool judged = tally->options > 0;
    // For a judged page with 3 options, choices 0 to 2 are taken whatever "options" the request
    // states. For an unjudged one the request's number counts, or kMaxOptions when it gives none.
    int options = judged ? tally->options : LocalQuestionPage::kMaxOptions;
    if (!judged && body.contains(QStringLiteral("options"))
        && !JsonNumber::toInt(body.value(QStringLiteral("options")), 1,
                              LocalQuestionPage::kMaxOptions, &options))
        return refuse(QStringLiteral("\"options\" is not 1 to 4"));
    int choice = 0;
    if (!JsonNumber::toInt(body.value(QStringLiteral("choice")), 0, options - 1, &choice))
        return refuse(QStringLiteral("\"choice\" is not an option"));
    // Comes before the search for an earlier answer, so a sender who fails the check does not
    // learn whether the member has answered.
    if (!isMembersAnswer(body))
        return LocalHttpReply::envelope(403, QJsonObject(),
                                        QStringLiteral("the answer is not the member's"));
    const QString userId = body.value(QStringLiteral("userId")).toString();
    // The first answer stands. A repeat leaves before any counter is touched, which keeps the sum
    // of chosen equal to the number of answers.
    for (const Answer &given : qAsConst(tally->answers)) {
        if (given.userId == userId)
            return LocalHttpReply::envelope(409, QJsonObject(),
                                            QStringLiteral("the member has answered already"));
    }
    // Grows and never shrinks, because unjudged answers may state different numbers of options:
    // after one with 4 and one with 2, the list still has 4 entries. As choice is below options,
    // the index that follows is always inside it.
    if (tally->chosen.size() < options)
        tally->chosen.resize(options);
    ++tally->chosen[choice];
    // An unjudged answer is stored as not right; interactInfo() leaves its score out, so it does
    // not show as 0.
    const bool right = judged && choice == tally->rightAnswer;
    tally->right += right ? 1 : 0;
    tally->answers.append({ userId, choice, right });
    return LocalHttpReply::envelope(200);
}

// Fills options and rightAnswer only when the page yields both. On every other way out the tally
// stays as it was passed in, and the question is still made. takeAnswer() and interactInfo() take
// options above 0 as the sign of a judged question.
void LocalClassApi::judgeBy(const QUrl &page, Tally *tally) const
{
    const QString below = materialPath(page);
    if (below.isEmpty()) {
        qInfo().noquote() << "class server: question" << page.toString()
                          << "is not the material's: its answers are kept unjudged";
        return;
    }
    QString why;
    const QString path = LocalMaterialFolder(m_materialFolder).filePath(below, &why);
    if (!path.isEmpty()) {
        QFile file(path);
        LocalQuestionPage::Question question;
        // The size is tested first, so a page over the limit is not read into memory.
        if (file.size() > LocalQuestionPage::kMaxPageBytes || !file.open(QIODevice::ReadOnly)) {
            why = QStringLiteral("the page cannot be read");
        } else if (LocalQuestionPage::read(file.readAll(), &question, &why)) {
            tally->options = question.options;
            tally->rightAnswer = question.answer;
            // Success leaves here, so the warning below is reached only when no right answer was
            // found, with the reason in why.
            return;
        }
    }
    qWarning().noquote() << "class server: question page" << below
                         << "gives no right answer, its answers are kept unjudged:" << why;
}

LocalHttpReply LocalClassApi::interactInfo(const LocalHttpRequest &request) const
{
    const QUrlQuery query = request.query();
    // Only an empty id is refused. An id without a tally goes on with a default one and reports no
    // answers.
    if (query.queryItemValue(QStringLiteral("interactId")).isEmpty())
        return refuse(QStringLiteral("\"interactId\" is missing"));
    bool number = false;
    // The asker supplies this number and gets it back in the reply; a missing, unreadable or
    // negative one is reported as 0.
    const int online = query.queryItemValue(QStringLiteral("onlinePersonNum")).toInt(&number);
    const Tally tally = m_tallies.value(query.queryItemValue(QStringLiteral("interactId")));
    QJsonArray details;
    // The serial number is the order in which the answers came in, from 0.
    for (int serial = 0; serial < tally.answers.size(); ++serial) {
        const Answer &given = tally.answers.at(serial);
        QJsonObject detail { { QStringLiteral("serialNumber"), serial },
                             { QStringLiteral("userId"), given.userId },
                             { QStringLiteral("studentChoiceResult"), given.choice } };
        // An answer not judged here has no score.
        if (tally.options > 0)
            detail.insert(QStringLiteral("score"), given.right ? 100 : 0);
        details.append(detail);
    }
    // The position in chosen is the option: counts of 3, 0 and 5 give three entries, the second
    // with 0 persons. The list is empty until the first answer comes.
    QJsonArray options;
    for (int option = 0; option < tally.chosen.size(); ++option)
        options.append(QJsonObject { { QStringLiteral("options"), option },
                                     { QStringLiteral("personNum"), tally.chosen.at(option) } });
    return LocalHttpReply::envelope(
        200,
        { { QStringLiteral("finishPersonNum"), int(tally.answers.size()) },
          { QStringLiteral("onlinePersonTotal"), number && online > 0 ? online : 0 },
          { QStringLiteral("accuracyPersonNum"), tally.right },
          { QStringLiteral("questionType"), 0 },
          { QStringLiteral("rightAnswer"), tally.rightAnswer },
          { QStringLiteral("questionDetailLists"), details },
          { QStringLiteral("questionInfoList"), options } });
}

LocalHttpReply LocalClassApi::classInfo() const
{
    return LocalHttpReply::envelope(200,
                                    { { QStringLiteral("studentsTotalNumber"), m_studentTotal },
                                      { QStringLiteral("teacherUserId"), m_teacherUserId } });
}

LocalHttpReply LocalClassApi::localInfo(const LocalHttpRequest &request) const
{
    // The page's address is itself a query value, so its percent-encoding is undone before it is
    // parsed as an address.
    const QString page = request.query().queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
    if (page.isEmpty())
        return refuse(QStringLiteral("\"url\" is missing"));
    // Only pages this server serves can have a copy in its packages.
    const QUrl url(page, QUrl::StrictMode);
    const QString below = materialPath(url);
    // A page from elsewhere is no error: the reply is the same 200 without data as for a page that
    // no package holds.
    if (below.isEmpty())
        return LocalHttpReply::envelope(200);
    // The first entry that fits wins, so a folder inside another must stand before the wider one
    // in the list. The list is read again for each request, so a changed one takes effect at once.
    for (const PackagedPages &package : readPackageList(m_materialFolder)) {
        if (!below.startsWith(package.pages))
            continue;
        // The package's folder becomes the root: with pages "web/reading/", the page
        // "web/reading/a/" turns into "/a/" and then "/a/index.html".
        QString local = QLatin1Char('/') + below.mid(package.pages.size());
        if (local.endsWith(QLatin1Char('/')))
            local += QStringLiteral("index.html");
        // The query and the fragment are put back still encoded, so the local copy is opened with
        // the same parameters as the served page.
        if (url.hasQuery())
            local += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
        if (url.hasFragment())
            local += QLatin1Char('#') + url.fragment(QUrl::FullyEncoded);
        return LocalHttpReply::envelope(200,
                                        { { QStringLiteral("zipMd5"), package.zipMd5 },
                                          { QStringLiteral("localUrl"), local } });
    }
    return LocalHttpReply::envelope(200);
}

QString LocalClassApi::materialPath(const QUrl &url) const
{
    const QUrl base(m_baseUrl);
    const QString path = url.path();
    // Scheme, host and port must all be those of m_baseUrl. port() gives -1 when an address names
    // none, so leaving the port out does not match a base that has one, and neither does another
    // name for the same host.
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host() != base.host()
        || url.port() != base.port() || !path.startsWith(QLatin1String(kMaterialPrefix))
        || path.contains(QLatin1String("/../")))
        return QString();
    // "/classmaterial/web/a.html" gives "web/a.html", without a leading slash, the form the
    // package list uses. The bare prefix gives an empty text, which the callers treat like an
    // address from elsewhere.
    return path.mid(int(qstrlen(kMaterialPrefix)));
}

LocalHttpReply LocalClassApi::upload(const LocalHttpRequest &request, const QString &kind)
{
    if (m_uploadFolder.isEmpty())
        return refuse(QStringLiteral("uploads are not kept here"));
    // The body lies either in a temporary file or in memory. The pointer is null in the second
    // case, and both the test for emptiness and the storing below follow it.
    auto *received = qobject_cast<QTemporaryFile *>(request.bodyFile());
    if (received ? request.bodyReceived() == 0 : request.body().isEmpty())
        return refuse(QStringLiteral("the file is empty"));
    // The stored name is made here, and nobody can guess it (a picture is served to whoever
    // knows it); the sender's name only lends its suffix, and only one of the kind's own.
    const QString sent = QUrl::fromPercentEncoding(request.header("x-file-name"));
    // Lower-cased before the comparison, so "Photo.JPG" counts as "jpg" and is stored under that
    // suffix.
    const QString suffix = QFileInfo(sent).suffix().toLower();
    const bool image = kind == QLatin1String("image");
    static const QStringList pictureSuffixes { QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                               QStringLiteral("png"), QStringLiteral("bmp"),
                                               QStringLiteral("gif") };
    // Only a picture depends on the sender's suffix; every other kind is stored as "zip", whatever
    // name was sent.
    if (image && !pictureSuffixes.contains(suffix))
        return refuse(QStringLiteral("\"X-File-Name\" does not name a picture"));
    const QString folder
        = image ? uploadedPicturesFolder() : m_uploadFolder + QStringLiteral("/logs");
    // makeKey() gives 64 hex digits; the first 32 of them, 16 random bytes, make the name.
    const QString name
        = QStringLiteral("%1.%2").arg(QString::fromLatin1(LocalClassAccess::makeKey().left(32)),
                                      image ? suffix : QStringLiteral("zip"));
    // Makes missing parent folders too and succeeds when the folder is already there. If it fails,
    // the rename or the open below fails in turn and the upload is refused.
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    if (received) {
        // The body came into a file beside the folder: it is moved into place, or goes.
        received->setAutoRemove(false);
        // Automatic removal is switched off first, or the stored picture would vanish with the
        // request's file object. After a failed rename it is switched on again, so the leftover
        // goes with that object.
        if (!received->rename(path)) {
            received->setAutoRemove(true);
            return refuse(QStringLiteral("the file could not be stored"));
        }
    } else {
        // QSaveFile writes beside the target and puts the file under its name only in commit(), so
        // a write that stops short leaves no half file at that path.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(request.body()) != request.body().size()
            || !file.commit())
            return refuse(QStringLiteral("the file could not be stored"));
    }
    // Pictures are given out again (chat); log archives are kept, never served.
    const QString address = m_baseUrl
        + (image ? QStringLiteral("/uploads/") : QStringLiteral("/uploads/logs/")) + name;
    return LocalHttpReply::envelope(200, { { QStringLiteral("url"), address } });
}
