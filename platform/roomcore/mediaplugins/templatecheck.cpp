/*
 * Checks a template folder in two passes: first the description file, then each template file its
 * segments name. Each named file must lie inside the folder. Those stored plain are also parsed
 * and walked by two recursive searches, one for paths that lead out and one for unknown effects.
 * Both searches return the first offender, or an empty string when there is none, and the check
 * stops at the first failure with its reason in error.
 */
#include "templatecheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The member of object named key, whatever the case of its ASCII letters (as the engine
// reads them).
QJsonValue member(const QJsonObject &object, const QString &key)
{
    // QJsonObject looks keys up by exact case, so the members are scanned one by one; of two keys
    // that differ only in case, the first in the object's order wins.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QJsonValue(QJsonValue::Undefined);
}

// The first effect of value (a template file or any part of it) that the catalogue does not
// know: every "effects" list, however deep, names its effects by "id".
QString unknownEffect(const QJsonValue &value, const KnownEffect &known)
{
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray()) {
            const QString found = unknownEffect(item, known);
            if (!found.isEmpty())
                return found;
        }
        return QString();
    }
    if (!value.isObject())
        return QString();
    const QJsonObject object = value.toObject();
    const QJsonValue effects = member(object, QStringLiteral("effects"));
    // A value that is missing or not a list converts to an empty array and the loop does nothing.
    // Entries without an id are passed over, not reported.
    for (const QJsonValue &effect : effects.toArray()) {
        const QString id = member(effect.toObject(), QStringLiteral("id")).toString();
        if (!id.isEmpty() && !known(id))
            return id;
    }
    // Goes through every member, "effects" included, so lists nested inside an effect are reached
    // too.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString found = unknownEffect(it.value(), known);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// Whether text names a file outside the template's folder: an absolute path (of this system
// or of a drive) or one that climbs out through "..".
bool leavesTheFolder(const QString &text)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('\\'))
        || drive.match(text).hasMatch())
        return true;
    // Splits at both separators on every system and compares whole parts: "a/../b.png" is refused,
    // though it would end up inside, while "a..b.png" passes.
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[\\\\/]")));
    return parts.contains(QStringLiteral(".."));
}

// The first text of value, however deep, that names a file outside the folder: a template
// draws the pictures it names into what every member sees.
QString pathOutside(const QJsonValue &value)
{
    // The key plays no part: any text that begins with a slash counts as a path, even one meant as
    // a caption.
    if (value.isString())
        return leavesTheFolder(value.toString()) ? value.toString() : QString();
    // Brings lists and objects to one array of children, so a single loop serves both; numbers,
    // booleans and null give an empty one and end the recursion.
    const auto children = [&value]() -> QJsonArray {
        if (value.isArray())
            return value.toArray();
        QJsonArray values;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            values.append(it.value());
        return values;
    }();
    for (const QJsonValue &child : children) {
        const QString found = pathOutside(child);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

} // namespace

// Both output pointers are written without a test, so they must be valid. The flags start at 0 and
// keep the description's value even if a segment fails later.
bool checkTemplateFolder(const QString &folder, const QString &descriptionFile,
                         const KnownEffect &known, int *detectFlags, QString *error)
{
    *detectFlags = 0;
    const QDir root(folder);
    const QString path = root.filePath(descriptionFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("there is no %1").arg(path);
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (!document.isObject()) {
        *error = QStringLiteral("%1 is not a JSON object (%2)").arg(path, parse.errorString());
        return false;
    }
    // The closing slash matters for the prefix test below: without it, a file in "/t/ab" would
    // pass as being inside "/t/a".
    const QString rootPath = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    *detectFlags = member(document.object(), QStringLiteral("detect")).toInt();
    const QJsonValue decode = member(document.object(), QStringLiteral("decode"));
    // Only a number other than 1 counts as plain. With 1, or with no number at all, the segment
    // files are checked for place alone and never opened.
    const bool plain = decode.isDouble() && decode.toInt() != 1;
    const QJsonArray segments = member(document.object(), QStringLiteral("segs")).toArray();
    for (const QJsonValue &segment : segments) {
        const QString name = member(segment.toObject(), QStringLiteral("p")).toString();
        if (name.isEmpty())
            continue;
        const QFileInfo named(root.filePath(name));
        // The canonical path has links resolved, so a link within the folder that points elsewhere
        // is refused as well.
        if (!named.isFile() || !named.canonicalFilePath().startsWith(rootPath)) {
            *error = QStringLiteral("its template file \"%1\" is not in %2").arg(name, folder);
            return false;
        }
        if (!plain)
            continue;
        QFile templateFile(named.filePath());
        if (!templateFile.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("its template file \"%1\" cannot be read").arg(name);
            return false;
        }
        const QJsonDocument parsed = QJsonDocument::fromJson(templateFile.readAll(), &parse);
        if (!parsed.isObject()) {
            *error = QStringLiteral("its template file \"%1\" is not a JSON object (%2)")
                         .arg(name, parse.errorString());
            return false;
        }
        const QString outside = pathOutside(parsed.object());
        if (!outside.isEmpty()) {
            *error = QStringLiteral("its template file \"%1\" names a file outside it: %2")
                         .arg(name, outside);
            return false;
        }
        // An empty std::function throws when called, so without a catalogue the effects are not
        // searched.
        const QString unknown = known ? unknownEffect(parsed.object(), known) : QString();
        if (!unknown.isEmpty()) {
            *error = QStringLiteral("its template file \"%1\" names an unknown effect %2")
                         .arg(name, unknown);
            return false;
        }
    }
    return true;
}
