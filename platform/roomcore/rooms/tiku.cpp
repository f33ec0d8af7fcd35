/*
 * Answers requests for practice pages with a picture, answer areas, scores and the teacher's
 * written records. getPageInfo queues a request; answerPage emits the page, takes the material
 * from the book or waits for loadBook to read it, and hands out stored records. Scores and records
 * reach m_scores and m_teacherData by two ways: directly from the teacher's own calls, which also
 * publish them, and from channel messages checked in onSyncMessage. resetState forgets all of it,
 * the book included.
 */
#include "tiku.h"

#include "canvasprotocol.h"
#include "configmanager.h"
#include "practicerecordtext.h"
#include "teachersender.h"
#include "zrnetworkmanager.h"

#include <QDebug>
#include <QJsonValue>
#include <QMetaObject>
#include <QNetworkReply>
#include <QUrl>

namespace {

const QString kBoard = QStringLiteral("practiceBoard");
const QString kScore = QStringLiteral("practiceScore");
const QString kPracticeFolder = QStringLiteral("/classmaterial/practice/");

// A teacher's records of one page at most, in characters.
constexpr int kMaxBoardText = 4 * 1024 * 1024;

bool isScore(const QJsonValue &value)
{
    // A fraction fails the comparison below: 2.5 does not equal the integer toInt gives for it.
    // Text fails isDouble, and what is left must lie between None and Self.
    const int score = value.toInt(-1);
    return value.isDouble() && value.toDouble() == score && score >= ScoreProtocol::None
        && score <= ScoreProtocol::Self;
}

} // namespace

Tiku *Tiku::instance()
{
    static Tiku tiku;
    return &tiku;
}

Tiku::Tiku()
    : RoomManagerBase(QStringLiteral("tiku"))
{
    // Both kinds are state that only the teacher may write; a further stored kind needs both calls
    // as well.
    for (const QString &type : { kBoard, kScore }) {
        setTeacherOnly(type);
        setStateKind(type);
    }
}

void Tiku::getPageInfo(const QString &studentId, const QString &dotAddress, int bookId, int pageId)
{
    journal("getPageInfo", studentId, dotAddress, bookId, pageId);
    const PageAsked asked { studentId, dotAddress, bookId, pageId };
    // The queued call lets getPageInfo return before the first signal is emitted. The request is
    // captured by value because the caller's strings may be gone by then.
    QMetaObject::invokeMethod(
        this, [this, asked] { answerPage(asked); }, Qt::QueuedConnection);
}

void Tiku::answerPage(const PageAsked &asked)
{
    emit onGetPageInfo(asked.dotAddress, asked.bookId, asked.pageId);
    if (!m_book.isEmpty()) {
        answerMaterial(asked);
    } else {
        // The request must be in the list before loadBook runs, since loadBook either leaves the
        // list for the reply or empties it. A page that waits may get its picture and areas after
        // the records emitted below.
        m_waitingForBook.append(asked);
        loadBook();
    }
    // An empty text stands for no records, so a page whose records were written back empty emits
    // nothing here.
    const QString stored = teacherBoardData(asked.studentId, asked.dotAddress);
    if (!stored.isEmpty())
        emit onGetTeacherCanvasData(asked.dotAddress, stored);
}

void Tiku::answerMaterial(const PageAsked &asked)
{
    const PracticeBookIndex::Page *page = m_book.page(asked.bookId, asked.pageId);
    if (!page)
        return;
    emit onGetImage(asked.dotAddress, m_bookBase + page->image);
    for (auto it = page->areas.cbegin(); it != page->areas.cend(); ++it) {
        // A question without a stored score is reported as None, so each area is emitted with some
        // mark.
        const int score = m_scores.value(Question(asked.studentId, asked.dotAddress, it.key()),
                                         ScoreProtocol::None);
        emit onGetAnswerArea(asked.dotAddress, it.key(), score, page->dotWidth, it.value());
    }
}

void Tiku::loadBook()
{
    ConfigManager *config = ConfigManager::instance();
    // Two cases end here. While a read is running, the list is kept, because its reply will serve
    // it. Without a local class server no reply will come, so the list is dropped rather than left
    // to grow.
    if (m_bookLoading || !config->runsLocalClassServer()) {
        if (!m_bookLoading)
            m_waitingForBook.clear(); // no material: pages without pictures
        return;
    }
    // Set before the request starts, so pages asked for in the meantime join the list and do not
    // start a second read.
    m_bookLoading = true;
    const QString base = config->getBaseServerUrl() + kPracticeFolder;
    ZRNetworkManager::instance()->get(QNetworkRequest(QUrl(base + QStringLiteral("pages.json"))),
                                      [this, base](QNetworkReply *reply) {
                                          m_bookLoading = false;
                                          // The list is copied and emptied before the result is
                                          // known, so pages that waited for a failed read are not
                                          // answered by a later one; they have to be asked for
                                          // again.
                                          const QList<PageAsked> waiting = m_waitingForBook;
                                          m_waitingForBook.clear();
                                          if (reply->error() != QNetworkReply::NoError) {
                                              // Asked again with the next page.
                                              qWarning().noquote() << "practice book not read:"
                                                                   << reply->errorString();
                                              return;
                                          }
                                          QString error;
                                          if (!m_book.parse(reply->readAll(), &error)) {
                                              qWarning().noquote()
                                                  << "practice book refused:" << error;
                                              return;
                                          }
                                          // Set only once the book is accepted, and before the
                                          // waiting pages are answered, since answerMaterial puts
                                          // it in front of each picture's path.
                                          m_bookBase = base;
                                          for (const PageAsked &asked : waiting)
                                              answerMaterial(asked);
                                      });
}

void Tiku::scoreQuestion(const QString &studentId, const QString &dotAddress, int questionId,
                         int score)
{
    journal("scoreQuestion", studentId, dotAddress, questionId, score);
    if (!isTeacherRole() || studentId.isEmpty())
        return;
    // Stored before publishing, so a page asked for right afterwards shows the new score without
    // waiting for the channel. Scoring the same question again replaces the mark.
    m_scores.insert(Question(studentId, dotAddress, questionId), score);
    // Each question has a key of its own: student "s1", page "p" and question 4 give "s1|p|4".
    publishState(QStringLiteral("%1|%2|%3").arg(studentId, dotAddress).arg(questionId), kScore,
                 { { QStringLiteral("userId"), studentId },
                   { QStringLiteral("dot"), dotAddress },
                   { QStringLiteral("questionId"), questionId },
                   { QStringLiteral("score"), score } });
}

void Tiku::submitTeacherBoardData(const QString &studentId, const QString &dotAddress,
                                  const QString &data)
{
    journal("submitTeacherBoardData", studentId, dotAddress, data);
    if (!isTeacherRole() || studentId.isEmpty())
        return;
    // Kept at once, as the server has it when it answers; a program that comes back finds
    // it on the channel.
    m_teacherData.insert(qMakePair(studentId, dotAddress), data);
    // The key is "student|page", so a new submission replaces that page's records as a whole and
    // must contain everything to be kept.
    publishState(studentId + QLatin1Char('|') + dotAddress, kBoard,
                 { { QStringLiteral("userId"), studentId },
                   { QStringLiteral("dot"), dotAddress },
                   { QStringLiteral("data"), data } });
}

QString Tiku::teacherBoardData(const QString &studentId, const QString &dotAddress) const
{
    return m_teacherData.value(qMakePair(studentId, dotAddress));
}

void Tiku::onSyncMessage(const SyncMessage &message)
{
    if (message.type != kBoard && message.type != kScore)
        return; // the slide decks' bank shares the topic
    // Checked before the body is read, so a message from anyone else cannot change stored scores
    // or records.
    if (!isFromTeacher(message)) {
        qWarning().noquote() << "question bank" << message.type << "from" << message.senderId
                             << "ignored: only the teacher stores it";
        return;
    }
    const QJsonValue userId = message.body.value(QStringLiteral("userId"));
    const QJsonValue dot = message.body.value(QStringLiteral("dot"));
    // Both kinds of message need these two fields, and the handlers below read them without
    // checking again, so this test must stay ahead of them.
    if (!userId.isString() || userId.toString().isEmpty() || !dot.isString()
        || !PracticeRecordText::isDotAddress(dot.toString())) {
        qWarning().noquote() << "question bank" << message.type
                             << "refused: needs a \"userId\" and a plain page name in \"dot\"";
        return;
    }
    if (message.type == kBoard)
        onBoardMessage(message);
    else
        onScoreMessage(message);
}

void Tiku::onBoardMessage(const SyncMessage &message)
{
    const QJsonValue data = message.body.value(QStringLiteral("data"));
    // The size counts UTF-16 units, not bytes; a text of exactly 4194304 is still accepted.
    if (!data.isString() || data.toString().size() > kMaxBoardText) {
        qWarning().noquote() << "question bank records refused: \"data\" is not a text of at most"
                             << kMaxBoardText << "characters";
        return;
    }
    m_teacherData.insert(qMakePair(message.body.value(QStringLiteral("userId")).toString(),
                                   message.body.value(QStringLiteral("dot")).toString()),
                         data.toString());
}

void Tiku::onScoreMessage(const SyncMessage &message)
{
    const QJsonValue questionId = message.body.value(QStringLiteral("questionId"));
    const QJsonValue score = message.body.value(QStringLiteral("score"));
    // Anything that is no whole number is caught by the comparison below: 3 passes, while 3.5
    // differs from its integer. A real -1 equals the default and is stopped by id < 0.
    const int id = questionId.toInt(-1);
    if (!questionId.isDouble() || questionId.toDouble() != id || id < 0 || !isScore(score)) {
        qWarning().noquote() << "question bank score refused: \"questionId\" and \"score\" must "
                                "be a question's id and a mark";
        return;
    }
    m_scores.insert(Question(message.body.value(QStringLiteral("userId")).toString(),
                             message.body.value(QStringLiteral("dot")).toString(), id),
                    score.toInt());
}

void Tiku::resetState()
{
    m_teacherData.clear();
    m_scores.clear();
    // With an empty book, the next page asked for makes loadBook read it again.
    m_book = PracticeBookIndex();
    m_bookBase.clear();
    m_bookLoading = false;
    m_waitingForBook.clear();
}
