/*
 * Holds helpers for JSON text, page messages, the program folder, log clean-up and web pages.
 * cleanClientLogs first removes old entries folder by folder, then prunes the report file line by
 * line. toLocalWebModuleUrl looks an address up in webModuleRules, picks the package folder and
 * has buildFileUrl make the file URL; an address that fits nothing comes back unchanged.
 */
#include "app/Util/commonhelper.h"

#include "BaseWidgets/dwebengineview.h"
#include "roomcore/datacenter.h"
#include "utilcore/pathutil.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMessageBox>
#include <QSaveFile>
#include <QUrl>

#include <glog/logging.h>

namespace {

QFileInfoList listEntries(const QString &folder)
{
    // QDir's default listing: files and folders, no hidden or system entries, by name
    // ignoring case.
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                      QDir::Name | QDir::IgnoreCase);
}

// An empty result means that the package has no local folder, and toLocalWebModuleUrl then keeps
// the web address.
QString folderFor(WebModuleRule::Folder kind, const LocalPageFolders &folders)
{
    switch (kind) {
    case WebModuleRule::Folder::Chess:
        return folders.chess;
    case WebModuleRule::Folder::Quiz:
        return folders.quiz;
    case WebModuleRule::Folder::Code:
        return folders.code;
    case WebModuleRule::Folder::Contest:
        return folders.contest;
    }
    return QString();
}

// file URL of folder + suffix, where the suffix is a page path optionally followed by a
// query ("?...") and a fragment ("#..."): both set through QUrl, so spaces, "#" or "?" in
// the folder survive.
QString buildFileUrl(const QString &folder, const QString &suffix)
{
    // The page path ends at the first "?" or "#", whichever comes earlier; with neither, the whole
    // suffix is the path.
    int split = suffix.size();
    for (const QChar marker : { QLatin1Char('?'), QLatin1Char('#') }) {
        const int at = suffix.indexOf(marker);
        if (at >= 0 && at < split)
            split = at;
    }
    const QString localPath = QDir::cleanPath(QDir::fromNativeSeparators(folder) + QLatin1Char('/')
                                              + suffix.left(split));
    // fromLocalFile takes the text as a plain path, so a "#" in a folder name does not start a
    // fragment.
    QUrl url = QUrl::fromLocalFile(localPath);
    const QString remainder = suffix.mid(split);
    if (remainder.startsWith(QLatin1Char('?'))) {
        QString query = remainder.mid(1);
        // For "/quiz/index.html?id=5#top" the query is "id=5" and the fragment "top".
        const int hash = query.indexOf(QLatin1Char('#'));
        if (hash >= 0) {
            url.setFragment(query.mid(hash + 1), QUrl::TolerantMode);
            query.truncate(hash);
        }
        url.setQuery(query, QUrl::TolerantMode);
    } else if (remainder.startsWith(QLatin1Char('#'))) {
        // A "?" behind the "#" belongs to the fragment: "/build/index.html#/chess/editor?id=5"
        // keeps "/chess/editor?id=5" whole and has no query.
        url.setFragment(remainder.mid(1), QUrl::TolerantMode);
    }
    return url.toString(QUrl::FullyEncoded);
}

WebModuleRule rule(const char *prefix, WebModuleRule::Folder folder,
                   std::initializer_list<std::pair<const char *, const char *>> pages)
{
    WebModuleRule r;
    r.prefix = QLatin1String(prefix);
    r.folder = folder;
    for (const auto &page : pages)
        r.pages.insert(QLatin1String(page.first), QLatin1String(page.second));
    return r;
}

} // namespace

QString jsonToString(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

namespace {

// One value in Qt's own compact form, so that strings, doubles and literals come out as
// jsonToString writes them.
QByteArray compactValue(const QJsonValue &value)
{
    // QJsonDocument holds only an object or an array at the top, so the value is wrapped in an
    // array and the two brackets are cut off again.
    const QByteArray array = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Integers are written straight from their 64-bit value, because a double is exact only up to
// 2^53: 9007199254740993 passed through one becomes 9007199254740992. Maps and lists recurse, so
// nested integers are treated alike; other types go through compactValue.
QByteArray compactVariant(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QByteArray::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QByteArray::number(value.toULongLong());
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QByteArray text = "{";
        // In the key order of a QJsonObject.
        const QStringList keys = QJsonObject::fromVariantMap(map).keys();
        for (const QString &key : keys) {
            // Text longer than the opening brace means that an entry is already there and a comma
            // is due.
            if (text.size() > 1)
                text += ',';
            text += compactValue(key) + ':' + compactVariant(map.value(key));
        }
        return text + '}';
    }
    case QMetaType::QVariantList: {
        QByteArray text = "[";
        for (const QVariant &item : value.toList()) {
            if (text.size() > 1)
                text += ',';
            text += compactVariant(item);
        }
        return text + ']';
    }
    default:
        return compactValue(QJsonValue::fromVariant(value));
    }
}

} // namespace

// Takes a variant map and not a QJsonObject, because converting to one is where a large integer
// could lose digits.
QString jsonToStringExact(const QVariantMap &object)
{
    return QString::fromUtf8(compactVariant(object));
}

// Accepts a page message as JSON text or as a value that converts to an object. The target must
// not be null; it is cleared first, so after false it is empty and holds nothing of an earlier
// message.
bool pageMessageObject(const QVariant &message, QJsonObject *object)
{
    *object = QJsonObject();
    // Broken JSON and a top-level array such as "[1]" both give false here.
    if (message.userType() == QMetaType::QString) {
        const QJsonDocument document = QJsonDocument::fromJson(message.toString().toUtf8());
        if (!document.isObject())
            return false;
        *object = document.object();
        return true;
    }
    const QJsonValue value = QJsonValue::fromVariant(message);
    if (!value.isObject())
        return false;
    *object = value.toObject();
    return true;
}

// Asks Qt first and the /proc link second, so that it also works before an application object
// exists. When both fail the result is empty.
QString getAppPath()
{
    QString path;
    if (QCoreApplication::instance())
        path = QCoreApplication::applicationDirPath();
    if (path.isEmpty()) {
        const QFileInfo self(QStringLiteral("/proc/self/exe"));
        const QString target = self.symLinkTarget();
        if (!target.isEmpty())
            path = QFileInfo(target).absolutePath();
    }
    if (path.isEmpty()) {
        LOG(ERROR) << "the program folder cannot be found";
        // A message box needs a QApplication; without one, only the log line is written.
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QMessageBox::critical(nullptr, QString::fromUtf8("错误"),
                                  QStringLiteral("GetModuleFileName faild"), QMessageBox::Ok);
        }
        return QString();
    }
    return QDir::toNativeSeparators(path);
}

// Age is counted in calendar days from the last change, as daysTo ignores the time of day: an
// entry changed on the 1st stays through the 6th and goes on the 7th.
void removeOldEntries(const QString &folder)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (const QFileInfo &entry : listEntries(folder)) {
        if (entry.lastModified().daysTo(now) <= 5)
            continue;
        // isDir() is also true for a link to a folder, so links are tested first: the link itself
        // is removed and its target, which may lie elsewhere, is left alone.
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.absoluteFilePath());
        else
            PathUtil::deleteDirectory(entry.absoluteFilePath());
    }
}

namespace {

// The folder's old entries, then those of its first "Fenz" sub-folder, recursively.
void removeOldLogs(const QString &folder)
{
    // Done before the search, so that a sub-folder which is itself too old is removed whole and
    // not walked through.
    removeOldEntries(folder);
    for (const QFileInfo &entry : listEntries(folder)) {
        if (entry.fileName() == QLatin1String("Fenz")) {
            // Links are not entered, which also keeps the recursion from being led back to a
            // parent folder.
            if (entry.isDir() && !entry.isSymLink())
                removeOldLogs(entry.absoluteFilePath());
            return;
        }
    }
}

// When a report line is from: its "time" in milliseconds since the epoch; invalid when the
// line is not a JSON object with a numeric "time".
QDateTime reportTime(const QByteArray &line)
{
    // A broken line gives a null document, whose object is empty and whose "time" is undefined, so
    // the one isDouble test below covers these cases too.
    const QJsonValue time = QJsonDocument::fromJson(line).object().value(QLatin1String("time"));
    if (!time.isDouble())
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(time.toDouble()));
}

} // namespace

void cleanClientLogs(const QString &folder)
{
    removeOldLogs(folder);
    // A report file that is still written to stays young by its date, so its old lines have to be
    // dropped one by one.
    pruneReportFile(QDir(folder).filePath(QStringLiteral("stavelog.jsonl")),
                    QDateTime::currentDateTime());
}

// Rewrites the file without the lines dated more than five calendar days before now; if there are
// none, it is not touched. Nothing else may append to the file between the read and the commit,
// since the replacement holds only what was read.
void pruneReportFile(const QString &path, const QDateTime &now)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QByteArray kept;
    int dropped = 0;
    for (const QByteArray &line : lines) {
        // Splitting leaves an empty piece after the final newline, which is no report.
        if (line.isEmpty())
            continue;
        const QDateTime time = reportTime(line);
        if (time.isValid() && time.daysTo(now) > 5) {
            ++dropped;
            continue;
        }
        kept += line + '\n'; // a line without a readable time is kept: its age is unknown
    }
    if (dropped == 0)
        return;
    // QSaveFile writes to a temporary file and replaces the original only in commit(), so a failed
    // write leaves the old reports in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(kept) != kept.size() || !out.commit()) {
        LOG(WARNING) << "old reports not pruned: " << path.toStdString() << ": "
                     << out.errorString().toStdString();
        return;
    }
    LOG(INFO) << "pruned " << dropped << " old reports from " << path.toStdString();
}

// Works on the first real sub-folder by name and then stops. Matching files go whatever their age.
void cleanRtcLogs(const QString &folder)
{
    for (const QFileInfo &entry : listEntries(folder)) {
        if (!entry.isDir() || entry.isSymLink())
            continue;
        for (const QFileInfo &file : listEntries(entry.absoluteFilePath())) {
            // This is the part after the last dot: "a.zip" and "a.qvlog" match, "a.zip.tmp" does
            // not.
            const QString suffix = file.suffix();
            if (suffix.contains(QLatin1String("zip")) || suffix.contains(QLatin1String("qvlog")))
                QFile::remove(file.absoluteFilePath());
        }
        return;
    }
}

// The table is built on the first call and shared from then on. Its order counts when one prefix
// begins another, because the lookup stops at the first match: the longer prefix must then stand
// first.
const QVector<WebModuleRule> &webModuleRules()
{
    using F = WebModuleRule::Folder;
    // The hosts are deployment values; fragments and local pages belong to the packages.
    static const QVector<WebModuleRule> rules {
        rule("https://chess-h5.", F::Chess,
             { { "/interactive/chess", "/build/index.html#/interactive/chess" },
               { "/interactive/zolpChess", "/build/index.html#/interactive/zolpChess" },
               { "/report/chessboard", "/build/index.html#/weiqi/chessboard" } }),
        rule("https://chess-editor.", F::Chess,
             { { "#/analysis", "/build/index.html#/chess/analysis" },
               { "#/editor", "/build/index.html#/chess/editor" } }),
        rule("https://quiz-test.tarvinclass.net", F::Quiz, { { "?", "/quiz/index.html?" } }),
        rule("https://static.tarvinclass.net/interactiveQuiz", F::Quiz,
             { { "?", "/quiz/index.html?" } }),
        rule("https://quiz-test2.tarvinclass.net", F::Quiz, { { "?", "/quiz/index.html?" } }),
        rule("https://code.tarvinclass.net", F::Code,
             { { "/ada/cpp/", "/out/ada/cpp/index.html?id=" } }),
        rule("https://code-test.tarvinclass.net", F::Code,
             { { "/ada/cpp/", "/out/ada/cpp/index.html?id=" } }),
        rule("https://code-staging.tarvinclass.net", F::Code,
             { { "/ada/cpp/", "/out/ada/cpp/index.html?id=" } }),
        rule("https://contest.tarvinclass.net", F::Contest, { { "?", "/buildLocal/index.html?" } }),
        rule("https://static.tarvinclass.net/battleground/pre", F::Contest,
             { { "?", "/buildLocal/index.html?" } }),
        rule("https://static.tarvinclass.net/battleground/test1", F::Contest,
             { { "?", "/buildLocal/index.html?" } }),
    };
    return rules;
}

// Swaps the address of a web module for that of its local page. With the quiz folder "/opt/quiz",
// a quiz address ending in "?id=7" becomes the file URL of /opt/quiz/quiz/index.html with the
// query "id=7".
QString toLocalWebModuleUrl(const QString &address, const LocalPageFolders &folders)
{
    const QVector<WebModuleRule> &rules = webModuleRules();
    const auto found = std::find_if(rules.cbegin(), rules.cend(), [&](const WebModuleRule &r) {
        return address.startsWith(r.prefix);
    });
    if (found == rules.cend())
        return address;
    const QString folder = folderFor(found->folder, folders);
    if (folder.isEmpty())
        return address;

    for (auto page = found->pages.cbegin(); page != found->pages.cend(); ++page) {
        const int at = address.indexOf(page.key());
        // Here -1 means that the page is not in the address; 0 cannot be a page, since the address
        // begins with the rule's prefix.
        if (at <= 0)
            continue;
        const bool codeCourse = found->folder == WebModuleRule::Folder::Code;
        QString rest = address.mid(at + page.key().size());
        // The local code page already brings "?id=", so a second "?" would end up inside the id.
        // "/ada/cpp/12?mode=1" becomes "?id=12&mode=1", and the language follows below.
        if (codeCourse)
            rest.replace(QLatin1Char('?'), QLatin1Char('&'));
        QString suffix = page.value() + rest;
        if (codeCourse && address.contains(QLatin1String("cpp")))
            suffix += QLatin1String("&language=cpp");
        return buildFileUrl(folder, suffix);
    }
    return address;
}

QString toLocalWebModuleUrl(const QString &address)
{
    const std::shared_ptr<ClassroomModel> room = DataCenter::instance()->getClassroomModel();
    // Without a room the package folders are unknown, so the web address stays in use.
    if (!room)
        return address;
    // Filled by position, so the order must match the members of LocalPageFolders.
    const LocalPageFolders folders { room->chessPagesFolder, room->quizPagesFolder,
                                     room->codePagesFolder, room->contestPagesFolder };
    return toLocalWebModuleUrl(address, folders);
}

// Blanks around the address are ignored for the test only; the caller's text still has them.
// StrictMode refuses a blank inside, and an address without a host fails as well.
bool isWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

void installWebChannelScript(DWebEngineView *view)
{
    if (!view)
        return;
    QFile file(QStringLiteral(":/js/res/default/js/qwebchannel.js"));
    if (!file.exists()) {
        // Qt WebChannel carries the same script as a resource of its own.
        file.setFileName(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    }
    QString source;
    if (file.open(QIODevice::ReadOnly))
        source = QString::fromUtf8(file.readAll());
    else
        LOG(WARNING) << "web channel script not found: " << file.fileName().toStdString();

    // Also reached when the script could not be opened; the source is then empty and the warning
    // above is the only sign of it.
    view->addScriptToEveryPage(QStringLiteral("qwebchannel.js"), source);
}
