/*
 * Writes board records as JSON and reads them back under fixed limits. toText turns one record and
 * its page into a compact object, and toCanvasProtocolArray joins such objects into an array. On
 * the way in, parseCanvasProtocolArray hands each element to parseCanvasProtocol, which calls
 * readRecord and logs the reason if it refuses. readRecord uses small readers that return false
 * with a reason, and builds the record only when the fields have passed. Both directions share the
 * key constants; a key that readRecord does not look up is dropped without an error.
 */
#include "canvasprotocolbuilder.h"

#include "roomcore/jsonnumber.h"
#include "roomconstants.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QDebug>

#include <QtGlobal>

#include <climits>
#include <cmath>

namespace {

const QString kId = QStringLiteral("id");
const QString kType = QStringLiteral("type");
const QString kPage = QStringLiteral("page");
const QString kResource = QStringLiteral("res");
const QString kMark = QStringLiteral("mark");
const QString kNew = QStringLiteral("new");
const QString kColor = QStringLiteral("color");
const QString kRect = QStringLiteral("rect");
const QString kPoints = QStringLiteral("points");
const QString kText = QStringLiteral("text");
const QString kSize = QStringLiteral("size");
const QString kTouched = QStringLiteral("touched");
const QString kUrl = QStringLiteral("url");

// How far from the page's origin anything a member draws may lie, and how large a box or a
// pen may be, in page units.  The receiving canvas makes pixmaps and outlines of these
// sizes: a record beyond them would make it allocate without bound.
constexpr double kMaxPageReach = 8 * room::pageWidth;
// With a page 1240 units wide, a side may be up to 2480 units long.
constexpr double kMaxBoxSide = 2 * room::pageWidth;
constexpr double kMaxPenWidth = room::pageWidth;
constexpr int kMaxTextSize = int(room::pageWidth);

// Both ends belong to the range.
bool within(double value, double minimum, double maximum)
{
    return value >= minimum && value <= maximum;
}

QJsonArray rectToJson(const QRectF &rect)
{
    return { rect.x(), rect.y(), rect.width(), rect.height() };
}

bool readFinite(const QJsonValue &value, double *out)
{
    // Sets the output only on success, so a refused value leaves it alone.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return false;
    *out = value.toDouble();
    return true;
}

bool readRect(const QJsonValue &value, QRectF *rect, QString *reason)
{
    const QJsonArray numbers = value.toArray();
    double v[4] = {};
    if (!value.isArray() || numbers.size() != 4) {
        *reason = QStringLiteral("rect is not four numbers");
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!readFinite(numbers.at(i), &v[i])) {
            *reason = QStringLiteral("rect is not four numbers");
            return false;
        }
    }
    // The reach limits the corner x, y and not the far edge: with a page 1240 units wide, a corner
    // at 9920 and a side of 2480 put the edge at 12400. A side of 0 is accepted, a negative one is
    // not.
    if (!within(v[0], -kMaxPageReach, kMaxPageReach) || !within(v[1], -kMaxPageReach, kMaxPageReach)
        || !within(v[2], 0, kMaxBoxSide) || !within(v[3], 0, kMaxBoxSide)) {
        *reason = QStringLiteral("rect is outside the page");
        return false;
    }
    *rect = QRectF(v[0], v[1], v[2], v[3]);
    return true;
}

bool readPoints(const QJsonValue &value, std::vector<PointData> *points, QString *reason)
{
    if (!value.isArray()) {
        *reason = QStringLiteral("points is not a list");
        return false;
    }
    const QJsonArray list = value.toArray();
    points->reserve(static_cast<size_t>(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        const QJsonArray fields = list.at(i).toArray();
        PointData point;
        int state = 0;
        // The tests run from left to right and stop at the first that fails, so the fields are
        // read only once the entry is known to be a list of four. The state must be a whole number
        // from Begin to End: [10, 20, 3, 2] is an End point of width 3, and a state of 3 is
        // refused.
        if (!list.at(i).isArray() || fields.size() != 4 || !readFinite(fields.at(0), &point.x)
            || !readFinite(fields.at(1), &point.y) || !readFinite(fields.at(2), &point.width)
            || !JsonNumber::toInt(fields.at(3), PointData::Begin, PointData::End, &state)) {
            *reason = QStringLiteral("point %1 is not [x, y, width, state]").arg(i);
            return false;
        }
        if (!within(point.x, -kMaxPageReach, kMaxPageReach)
            || !within(point.y, -kMaxPageReach, kMaxPageReach)
            || !within(point.width, 0, kMaxPenWidth)) {
            *reason = QStringLiteral("point %1 is outside the page").arg(i);
            return false;
        }
        point.state = static_cast<PointData::State>(state);
        // Points read before a bad one stay in the vector; readRecord drops the whole list when
        // this function fails.
        points->push_back(point);
    }
    return true;
}

bool readInt(const QJsonObject &object, const QString &key, int minimum, int maximum, int fallback,
             int *out, QString *reason)
{
    // Only a missing key gets the fallback. A key that is there with null, text or a number out of
    // range fails, so a wrong value is never quietly replaced.
    if (!object.contains(key)) {
        *out = fallback;
        return true;
    }
    QString why;
    if (!JsonNumber::toInt(object.value(key), minimum, maximum, out, &why)) {
        *reason = QStringLiteral("%1: %2").arg(key, why);
        return false;
    }
    return true;
}

bool readBool(const QJsonObject &object, const QString &key, bool *out, QString *reason)
{
    const QJsonValue value = object.value(key);
    // A missing key counts as success and leaves the output alone, so the caller has to set the
    // default beforehand.
    if (value.isUndefined())
        return true;
    if (!value.isBool()) {
        *reason = QStringLiteral("%1 is not true or false").arg(key);
        return false;
    }
    *out = value.toBool();
    return true;
}

bool readString(const QJsonObject &object, const QString &key, QString *out, QString *reason)
{
    const QJsonValue value = object.value(key);
    // Missing text is accepted in the same way and keeps the caller's default; null is there but
    // not text, so it is refused.
    if (value.isUndefined())
        return true;
    if (!value.isString()) {
        *reason = QStringLiteral("%1 is not text").arg(key);
        return false;
    }
    *out = value.toString();
    return true;
}

// Returns null with the reason set when the text is refused. The page is written only at the very
// end, so a refusal leaves the caller's page unchanged.
CanvasProtocolPtr readRecord(const QByteArray &text, IndexCanvasProtocolAlt *page, QString *reason)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *reason = QStringLiteral("not JSON: ") + parseError.errorString();
        return nullptr;
    }
    if (!document.isObject()) {
        *reason = QStringLiteral("not a JSON object");
        return nullptr;
    }
    const QJsonObject object = document.object();
    // Checked apart from the values, because readInt would fall back to 0 for both: a record
    // without an id would pass as record 0, and one without a type as a pen stroke.
    if (!object.contains(kId) || !object.contains(kType)) {
        *reason = QStringLiteral("id or type missing");
        return nullptr;
    }
    int id = 0;
    int typeNumber = 0;
    IndexCanvasProtocolAlt where;
    // The page and resource fall back to -1, which is also the lowest value they may carry. The
    // type is held only to the int range here, so that a number such as 7 reaches typeFromInt and
    // is named in the reason.
    if (!readInt(object, kId, 0, INT_MAX, 0, &id, reason)
        || !readInt(object, kType, 0, INT_MAX, 0, &typeNumber, reason)
        || !readInt(object, kPage, -1, INT_MAX, -1, &where.pageIndex, reason)
        || !readInt(object, kResource, -1, INT_MAX, -1, &where.resourceId, reason))
        return nullptr;
    CanvasProtocolBase::Type type = CanvasProtocolBase::Pen;
    if (!CanvasProtocolBase::typeFromInt(typeNumber, &type)) {
        *reason = QStringLiteral("type %1 is not a record type").arg(typeNumber);
        return nullptr;
    }

    // Stays invalid if the record has no color. toText leaves out an invalid color, so its absence
    // survives writing and reading.
    QColor color;
    if (object.contains(kColor)) {
        const QString name = object.value(kColor).toString();
        color = QColor(name);
        // QColor also understands names such as "red", so a valid color is not enough and the
        // leading hash sign is tested as well.
        if (!object.value(kColor).isString() || !name.startsWith(QLatin1Char('#'))
            || !color.isValid()) {
            *reason = QStringLiteral("color is not #AARRGGBB");
            return nullptr;
        }
    }
    std::vector<PointData> points;
    QRectF rect;
    bool mark = false;
    bool isNew = false;
    // Points and rect are read only if their keys are present, since their readers refuse a
    // missing value. The chain stops at the first failure, so the reason belongs to that field.
    if ((object.contains(kPoints) && !readPoints(object.value(kPoints), &points, reason))
        || (object.contains(kRect) && !readRect(object.value(kRect), &rect, reason))
        || !readBool(object, kMark, &mark, reason) || !readBool(object, kNew, &isNew, reason))
        return nullptr;

    CanvasProtocolPtr record;
    if (type == CanvasProtocolBase::Text) {
        QString body;
        int size = 0;
        bool touched = false;
        // All three fields may be missing: the record then has empty text, size 0 and is not
        // touched.
        if (!readString(object, kText, &body, reason)
            || !readInt(object, kSize, 0, kMaxTextSize, 0, &size, reason)
            || !readBool(object, kTouched, &touched, reason))
            return nullptr;
        record = std::make_shared<CanvasTextProtocol>(id, rect, body, size, color, touched);
    } else if (type == CanvasProtocolBase::Image) {
        QString url;
        if (!readString(object, kUrl, &url, reason))
            return nullptr;
        record = std::make_shared<CanvasImageProtocol>(id, url, rect);
    } else {
        // The false marks the record as parsed from a message and not drawn by this client.
        record = std::make_shared<CanvasPenProtocol>(false, id, color, points, type);
    }
    // The shared fields are set here for every type, because the constructors cover them unevenly:
    // the image one takes no color, and neither the text nor the image one takes points. The
    // points are moved only now, after the pen constructor has made its copy of them.
    record->color = color;
    record->points = std::move(points);
    record->rect = rect;
    record->mark = mark;
    record->isNew = isNew;
    if (page)
        *page = where;
    return record;
}

} // namespace

// Applies no limits of its own; they are checked on reading, so a record with a rect of negative
// width is written here but refused by readRecord.
QByteArray CanvasProtocolBuilder::toText(const CanvasProtocolBase &record,
                                         const IndexCanvasProtocolAlt &page)
{
    QJsonObject object { { kId, record.id },
                         { kType, static_cast<int>(record.type) },
                         { kPage, page.pageIndex },
                         { kResource, page.resourceId },
                         { kMark, record.mark },
                         { kNew, record.isNew },
                         { kRect, rectToJson(record.rect) } };
    // The alpha value is written too, so a see-through pen keeps its strength: half transparent
    // red becomes "#80ff0000".
    if (record.color.isValid())
        object.insert(kColor, record.color.name(QColor::HexArgb));
    // An empty list is left out, and reading a record without the key gives an empty list again.
    if (!record.points.empty()) {
        QJsonArray points;
        for (const PointData &point : record.points)
            points.append(
                QJsonArray { point.x, point.y, point.width, static_cast<int>(point.state) });
        object.insert(kPoints, points);
    }
    // The class of the record decides which extra fields are written, not its type number. Pen
    // records match neither cast and have only the shared fields.
    if (const auto *text = dynamic_cast<const CanvasTextProtocol *>(&record)) {
        object.insert(kText, text->text);
        object.insert(kSize, text->size);
        object.insert(kTouched, text->touched);
    } else if (const auto *image = dynamic_cast<const CanvasImageProtocol *>(&record)) {
        object.insert(kUrl, image->url);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::string CanvasProtocolBuilder::toString(const CanvasProtocolBase &record,
                                            const IndexCanvasProtocolAlt &page)
{
    return toText(record, page).toStdString();
}

CanvasProtocolPtr CanvasProtocolBuilder::parseCanvasProtocol(const QByteArray &text,
                                                             IndexCanvasProtocolAlt *page,
                                                             QString *error)
{
    QString reason;
    CanvasProtocolPtr record = readRecord(text, page, &reason);
    // The caller's error text is set only on refusal, so it is the null result that tells success
    // from failure. The error pointer may be null; the reason is logged either way.
    if (!record) {
        qCritical().noquote() << "canvas record refused:" << reason;
        if (error)
            *error = reason;
    }
    return record;
}

CanvasProtocolPtr CanvasProtocolBuilder::parseCanvasProtocol(const std::string &text,
                                                             IndexCanvasProtocolAlt *page,
                                                             QString *error)
{
    // Copies the bytes by length, so the text goes to the other overload unchanged.
    return parseCanvasProtocol(QByteArray::fromStdString(text), page, error);
}

QString CanvasProtocolBuilder::toCanvasProtocolArray(const CanvasProtocolPtrMap &records,
                                                     const IndexCanvasProtocolAlt *page)
{
    // Without a page each record carries the values of a default IndexCanvasProtocolAlt.
    const IndexCanvasProtocolAlt where = page ? *page : IndexCanvasProtocolAlt();
    QByteArray text("[");
    for (const auto &entry : records) {
        if (!entry.second)
            continue;
        // The text starts as "[", so a size above 1 means a record is already in it. Testing the
        // text and not the position in the map keeps the commas right when null entries are
        // skipped; a map with no records gives "[]".
        if (text.size() > 1)
            text += ',';
        text += toText(*entry.second, where);
    }
    text += ']';
    return QString::fromUtf8(text);
}

CanvasProtocolPtrMap CanvasProtocolBuilder::parseCanvasProtocolArray(const QString &text,
                                                                     IndexCanvasProtocolAlt *page)
{
    CanvasProtocolPtrMap records;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // Text that is not an array gives an empty map, the same result as an empty array; only the
    // log tells them apart.
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        qCritical().noquote() << "canvas record array refused: not a JSON array";
        return records;
    }
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject()) {
            qCritical().noquote() << "canvas record refused: not an object";
            // A bad element is skipped and the rest are still read, so one refused record does not
            // cost the whole page.
            continue;
        }
        IndexCanvasProtocolAlt where;
        // The element is written out as text again so that it goes through the same checks as a
        // single record.
        const CanvasProtocolPtr record = parseCanvasProtocol(
            QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact), &where);
        if (!record)
            continue;
        // Filed under the id inside the record, so if two elements have the same id, the later one
        // replaces the earlier.
        records[record->id] = record;
        // Overwritten for each accepted record, so the caller ends up with the page of the last
        // one. If no record is accepted, the page stays as it was.
        if (page)
            *page = where;
    }
    return records;
}
