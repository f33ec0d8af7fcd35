/*
 * Stores a file in a local folder or on a server by HTTP POST and hands the resulting address to a
 * callback, where empty text means failure. Both public upload methods queue their work on the
 * thread this object lives in and then share upload(), which picks the destination. They differ in
 * the kind that ends the request path and in what follows: one emits a signal, the other may
 * delete the source and then calls its caller back.
 */
#include "uploader.h"

#include "configmanager.h"
#include "datacenter.h"
#include "zrnetworkmanager.h"
#include "utilcore/pathutil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QUrl>

Uploader *Uploader::instance()
{
    static Uploader uploader;
    return &uploader;
}

Uploader::Uploader() = default;

QString Uploader::localStoreFolder()
{
    const QString folder = PathUtil::getClassAppDataDir() + QStringLiteral("uploads");
    // Run on each call, so the folder exists before storeLocally copies into it; mkpath accepts a
    // folder that is already there.
    QDir().mkpath(folder);
    return folder + QDir::separator();
}

QString Uploader::parseUploadReply(const QByteArray &reply, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reply, &parseError);
    // Text that fails to parse gives a null document, so this one test covers both broken JSON and
    // valid JSON of another shape, such as an array.
    if (!document.isObject()) {
        *error = QStringLiteral("upload reply is not a JSON object: ") + parseError.errorString();
        return QString();
    }
    const QJsonObject object = document.object();
    // A missing or non-numeric code becomes -1 and counts as a refusal; even the text "200" does
    // not pass.
    if (object.value(QStringLiteral("code")).toInt(-1) != 200) {
        *error = QStringLiteral("upload refused: ")
            + object.value(QStringLiteral("message")).toString();
        return QString();
    }
    // A missing "data" or "url" falls through as an empty object or empty text, so the single
    // check below covers both.
    const QString url
        = object.value(QStringLiteral("data")).toObject().value(QStringLiteral("url")).toString();
    if (url.isEmpty()) {
        *error = QStringLiteral("upload reply has no address");
        return QString();
    }
    return url;
}

void Uploader::uploadImage(const QString &path)
{
    journal("uploadImage", path);
    // Queued even when called on the object's own thread, so sigUploadResult cannot arrive before
    // uploadImage has returned.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            upload(path, QStringLiteral("image"), [this, path](const QString &url) {
                emit sigUploadResult(!url.isEmpty(), true, path, url);
            });
        },
        Qt::QueuedConnection);
}

void Uploader::uploadZip(const QString &path, bool removeAfterUpload, ResultCallback callback)
{
    journal("uploadZip", path, removeAfterUpload);
    QMetaObject::invokeMethod(
        this,
        [this, path, removeAfterUpload, callback] {
            upload(path, QStringLiteral("log"),
                   [path, removeAfterUpload, callback](const QString &url) {
                       // Deletion needs a non-empty address, so a failed upload keeps the archive.
                       // It happens before the callback, which must not expect the file to be at
                       // path any more.
                       if (!url.isEmpty() && removeAfterUpload)
                           QFile::remove(path);
                       if (callback)
                           callback(url);
                   });
        },
        Qt::QueuedConnection);
}

QString Uploader::storeLocally(const QString &path)
{
    const QFileInfo source(path);
    if (!source.isFile()) {
        qWarning("upload: %s is not a file", qPrintable(path));
        return QString();
    }
    QString target = localStoreFolder() + source.fileName();
    // QFile::copy does not overwrite, so a taken name gets the current milliseconds in front: a
    // second log.zip is stored as, say, 1700000000000_log.zip.
    if (QFileInfo::exists(target)) {
        target = localStoreFolder() + QString::number(QDateTime::currentMSecsSinceEpoch()) + '_'
            + source.fileName();
    }
    if (!QFile::copy(path, target)) {
        qWarning("upload: cannot store %s", qPrintable(path));
        return QString();
    }
    // Encoded so that the address is a valid URL: a space in the file name becomes %20.
    return QUrl::fromLocalFile(target).toString(QUrl::FullyEncoded);
}

void Uploader::upload(const QString &path, const QString &kind, ResultCallback done)
{
    // With a local host and no class server running there is nothing to post to. On this path done
    // runs before upload returns.
    if (ConfigManager::isLocalHost(DataCenter::instance()->getConfigModel()->host)
        && !ConfigManager::instance()->runsLocalClassServer()) {
        done(storeLocally(path));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("upload: cannot read %s", qPrintable(path));
        done(QString());
        return;
    }
    QNetworkRequest request(QUrl(ConfigManager::instance()->getBaseServerUrl()
                                 + QStringLiteral("/api/upload/") + kind));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/octet-stream"));
    // Percent-encoding keeps the header plain ASCII whatever letters the file name holds.
    request.setRawHeader("X-File-Name", QFileInfo(path).fileName().toUtf8().toPercentEncoding());
    // The whole file is read into memory here, so it may close while the request is still running.
    // The network manager schedules the reply for deletion after this callback, so the callback
    // must not keep the pointer.
    ZRNetworkManager::instance()->post(request, file.readAll(), [done](QNetworkReply *reply) {
        if (reply->error() != QNetworkReply::NoError) {
            qWarning("upload failed: %s", qPrintable(reply->errorString()));
            done(QString());
            return;
        }
        QString error;
        const QString url = parseUploadReply(reply->readAll(), &error);
        if (url.isEmpty())
            qWarning("%s", qPrintable(error));
        done(url);
    });
}
