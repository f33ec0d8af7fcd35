/*
 * Reads the practice book's JSON into a lookup by book and page number. parse() walks the list of
 * pages, readPage() checks one page and its questions, and the small helpers below check numbers,
 * picture paths and areas. The first thing that does not fit ends the reading with a reason, and
 * the index is then empty, not partly filled.
 */
#include "practicebookindex.h"

#include "roomcore/jsonnumber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// 2^30 is 1073741824, which still fits an int.
constexpr int kMaxNumber = 1 << 30;

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

bool wholeNumber(const QJsonValue &value, int *number)
{
    return JsonNumber::toInt(value, 0, kMaxNumber, number);
}

// A picture below the practice folder: plain names joined by "/".
bool isPlainPath(const QString &path)
{
    if (path.isEmpty() || path.size() > 200)
        return false;
    // split() keeps empty parts, so a leading, trailing or doubled slash is refused here.
    // "b1/p-12.png" passes; "/p.png", "b1//p.png" and "../p.png" do not.
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        for (const QChar c : part) {
            // isLetterOrNumber() also accepts letters beyond ASCII, which the limit of 128 shuts
            // out. Spaces, colons and backslashes are refused as well.
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_')
                && c != QLatin1Char('-') && c != QLatin1Char('.'))
                return false;
        }
    }
    return true;
}

bool readArea(const QJsonValue &value, QRectF *area)
{
    const QJsonArray numbers = value.toArray();
    if (!value.isArray() || numbers.size() != 4)
        return false;
    int n[4];
    for (int i = 0; i < 4; ++i) {
        if (!wholeNumber(numbers.at(i), &n[i]))
            return false;
    }
    // Left and top may be 0, but an area needs a width and a height. [100, 200, 50, 30] runs from
    // (100, 200) to (150, 230).
    if (n[2] == 0 || n[3] == 0)
        return false;
    *area = QRectF(n[0], n[1], n[2], n[3]);
    return true;
}

// The outputs are filled as the reading goes on, so after a failure they may hold part of a page;
// parse() then drops them.
bool readPage(const QJsonValue &value, int *bookId, int *pageId, PracticeBookIndex::Page *page,
              QString *error)
{
    const QJsonObject object = value.toObject();
    if (!value.isObject())
        return fail(error, QStringLiteral("a page is not an object"));
    if (!wholeNumber(object.value(QStringLiteral("book")), bookId)
        || !wholeNumber(object.value(QStringLiteral("page")), pageId))
        return fail(error, QStringLiteral("\"book\" and \"page\" must be whole numbers"));
    // An image that is missing or not text becomes an empty string, which isPlainPath() refuses.
    page->image = object.value(QStringLiteral("image")).toString();
    if (!isPlainPath(page->image))
        return fail(error, QStringLiteral("\"image\" is not a plain path"));
    if (!wholeNumber(object.value(QStringLiteral("dotWidth")), &page->dotWidth)
        || page->dotWidth == 0)
        return fail(error, QStringLiteral("\"dotWidth\" must be a positive whole number"));
    const QJsonValue questions = object.value(QStringLiteral("questions"));
    if (!questions.isArray() || questions.toArray().size() > PracticeBookIndex::kMaxQuestions)
        return fail(error,
                    QStringLiteral("\"questions\" is not a list of at most %1")
                        .arg(PracticeBookIndex::kMaxQuestions));
    for (const QJsonValue &question : questions.toArray()) {
        int id = 0;
        QRectF area;
        if (!wholeNumber(question.toObject().value(QStringLiteral("id")), &id)
            || !readArea(question.toObject().value(QStringLiteral("area")), &area))
            return fail(error,
                        QStringLiteral("a question needs a whole \"id\" and an \"area\" "
                                       "of four whole numbers"));
        // When a question id comes twice on a page, the later area stays.
        page->areas.insert(id, area);
    }
    return true;
}

} // namespace

bool PracticeBookIndex::parse(const QByteArray &text, QString *error)
{
    m_pages.clear();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (!document.isObject())
        return fail(error, QStringLiteral("not a JSON object: ") + parseError.errorString());
    const QJsonValue pages = document.object().value(QStringLiteral("pages"));
    if (!pages.isArray() || pages.toArray().size() > kMaxPages)
        return fail(error, QStringLiteral("\"pages\" is not a list of at most %1").arg(kMaxPages));
    // The pages gather here and reach m_pages only after the last one was read. Of two entries for
    // the same book and page the later one stays.
    QHash<QPair<int, int>, Page> read;
    for (const QJsonValue &value : pages.toArray()) {
        int bookId = 0;
        int pageId = 0;
        Page page;
        if (!readPage(value, &bookId, &pageId, &page, error))
            return false;
        read.insert(qMakePair(bookId, pageId), page);
    }
    m_pages = read;
    return true;
}

const PracticeBookIndex::Page *PracticeBookIndex::page(int bookId, int pageId) const
{
    // The pointer leads into m_pages, so it must not be kept over the next parse(), which clears
    // them.
    const auto it = m_pages.constFind(qMakePair(bookId, pageId));
    return it == m_pages.constEnd() ? nullptr : &it.value();
}
