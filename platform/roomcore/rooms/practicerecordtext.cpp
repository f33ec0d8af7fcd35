/*
 * Turns practice records, page statuses and offsets into JSON and back. Each record or status
 * carries its page beside its content: pageObject() writes those fields and readPage() checks them
 * for both kinds of text. The drawing itself is left to CanvasProtocolBuilder. recordBody() and
 * parseRecordBody() wrap the same record text into a message body and unwrap it. The readers fill
 * their outputs only once everything has been accepted, so a caller's values survive a failure.
 */
#include "practicerecordtext.h"

#include "canvasprotocolbuilder.h"
#include "downloadmanager.h"
#include "roomcore/jsonnumber.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int kMaxDotAddress = 64;
constexpr int kMaxNumber = 1000000;

// Returns false so that a bool reader can give the reason and leave in one statement; readers that
// return a pointer call it and then return null.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

QJsonObject pageObject(const PracticeCanvasProtocolAlt &page)
{
    return { { QStringLiteral("dot"), page.dotAddress },
             { QStringLiteral("book"), page.bookId },
             { QStringLiteral("pageNo"), page.pageId } };
}

} // namespace

bool PracticeRecordText::readPage(const QJsonObject &object, PracticeCanvasProtocolAlt *page,
                                  QString *error)
{
    const QJsonValue dot = object.value(QStringLiteral("dot"));
    const QJsonValue book = object.value(QStringLiteral("book"));
    const QJsonValue pageNo = object.value(QStringLiteral("pageNo"));
    // The name must pass isDotAddress() before it is taken over, so a page that was read has a
    // name of at most 64 characters.
    if (!dot.isString() || !PracticeRecordText::isDotAddress(dot.toString()))
        return fail(error, QStringLiteral("\"dot\" is not a plain page name"));
    // The kind is tested apart from the value to give a clearer reason: a book sent as the text
    // "3" is told that it must be a number.
    if (!book.isDouble() || !pageNo.isDouble())
        return fail(error, QStringLiteral("\"book\" and \"pageNo\" must be numbers"));
    int bookId = 0;
    int pageId = 0;
    if (!JsonNumber::toInt(book, 0, kMaxNumber, &bookId)
        || !JsonNumber::toInt(pageNo, 0, kMaxNumber, &pageId))
        return fail(error, QStringLiteral("\"book\" and \"pageNo\" must be whole numbers"));
    // The page is written only here, after all three fields have passed. Unlike in the public
    // parsers, it must not be null.
    page->dotAddress = dot.toString();
    page->bookId = bookId;
    page->pageId = pageId;
    return true;
}

bool PracticeRecordText::isDotAddress(const QString &dotAddress)
{
    return dotAddress.size() <= kMaxDotAddress && download::isSafeName(dotAddress);
}

QByteArray PracticeRecordText::toText(const CanvasProtocolBase &record,
                                      const PracticeCanvasProtocolAlt &page)
{
    // The drawing's own object is nested under "record", next to the page:
    // {"book":1,"dot":"ada.1.1","pageNo":5,"record":{...}}. The builder also wants a canvas index,
    // which gets a default value since the page fields say where the record belongs.
    QJsonObject object = pageObject(page);
    object.insert(
        QStringLiteral("record"),
        QJsonDocument::fromJson(CanvasProtocolBuilder::toText(record, IndexCanvasProtocolAlt()))
            .object());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray PracticeRecordText::statusText(const PracticeCanvasProtocolAlt &page,
                                          const QString &userId)
{
    // The same page fields as in a record, with the member's id in place of the drawing, so
    // parseStatus() can read them with readPage().
    QJsonObject object = pageObject(page);
    object.insert(QStringLiteral("userId"), userId);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

CanvasProtocolPtr PracticeRecordText::parse(const QByteArray &text, PracticeCanvasProtocolAlt *page,
                                            QString *error)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject()) {
        fail(error, QStringLiteral("not a JSON object"));
        return nullptr;
    }
    const QJsonObject object = document.object();
    PracticeCanvasProtocolAlt read;
    if (!readPage(object, &read, error))
        return nullptr;
    const QJsonValue record = object.value(QStringLiteral("record"));
    if (!record.isObject()) {
        fail(error, QStringLiteral("\"record\" is not an object"));
        return nullptr;
    }
    // The builder hands back a canvas index as well, which has no meaning here; the page comes
    // from readPage() above.
    IndexCanvasProtocolAlt ignored;
    CanvasProtocolPtr parsed = CanvasProtocolBuilder::parseCanvasProtocol(
        QJsonDocument(record.toObject()).toJson(QJsonDocument::Compact), &ignored, error);
    // When the builder refuses the drawing, null is returned and the caller's page stays as it
    // was. The page may be null for a caller who wants the drawing alone.
    if (parsed && page)
        *page = read;
    return parsed;
}

CanvasProtocolPtr PracticeRecordText::parse(const std::string &text,
                                            PracticeCanvasProtocolAlt *page, QString *error)
{
    return parse(QByteArray::fromStdString(text), page, error);
}

bool PracticeRecordText::parseStatus(const QByteArray &text, PracticeCanvasProtocolAlt *page,
                                     QString *userId, QString *error)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return fail(error, QStringLiteral("not a JSON object"));
    const QJsonObject object = document.object();
    PracticeCanvasProtocolAlt read;
    if (!readPage(object, &read, error))
        return false;
    const QJsonValue user = object.value(QStringLiteral("userId"));
    // An id has 1 to 64 characters; a missing one is not a string and fails the first test.
    if (!user.isString() || user.toString().isEmpty() || user.toString().size() > 64)
        return fail(error, QStringLiteral("\"userId\" is not a member's id"));
    if (page)
        *page = read;
    if (userId)
        *userId = user.toString();
    return true;
}

QJsonObject PracticeRecordText::recordBody(const CanvasProtocolBase &record,
                                           const PracticeCanvasProtocolAlt &page)
{
    // The text is parsed again so that it nests as an object, not as a quoted string. "record"
    // therefore appears twice on the way to the drawing: in the body, and inside the practice
    // record it holds.
    return { { QStringLiteral("record"), QJsonDocument::fromJson(toText(record, page)).object() } };
}

CanvasProtocolPtr PracticeRecordText::parseRecordBody(const QJsonObject &body,
                                                      PracticeCanvasProtocolAlt *page,
                                                      QByteArray *text, QString *error)
{
    const QJsonValue record = body.value(QStringLiteral("record"));
    if (!record.isObject()) {
        fail(error, QStringLiteral("\"record\" is not a practice record"));
        return nullptr;
    }
    // The object is written out again because parse() takes text. The caller's text is this
    // compact form, which can differ in spacing and key order from what the sender wrote.
    const QByteArray recordText = QJsonDocument(record.toObject()).toJson(QJsonDocument::Compact);
    CanvasProtocolPtr parsed = parse(recordText, page, error);
    if (parsed && text)
        *text = recordText;
    return parsed;
}

// Takes the offset as a number or as text holding one: 12.5 and "12.5" both give 12.5. A missing
// offset, true or "abc" leaves ok false, and -1 fails the range; *offset then keeps its value.
bool PracticeRecordText::parseOffset(const QJsonObject &body, double *offset, QString *error)
{
    const QJsonValue value = body.value(QStringLiteral("offset"));
    bool ok = value.isDouble();
    double read = value.toDouble();
    if (value.isString())
        read = value.toString().toDouble(&ok);
    // NaN fails both comparisons.
    if (!ok || !(read >= 0.0 && read <= kMaxOffset))
        return fail(error, QStringLiteral("\"offset\" is not a place on the pages"));
    if (offset)
        *offset = read;
    return true;
}
