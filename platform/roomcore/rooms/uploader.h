#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Uploads files (chat images, screenshots, log archives) to the class server's file
// store and answers the address of the stored file.
//  - the embedded local room without its class server: the file is copied into the
//    application-data folder "uploads/" and the answer is that copy's file URL;
//  - a class server, or the embedded room's own (LocalClassServer): POST <base server
//  URL>/api/upload/<kind> with the file as the body;
//    the reply {"code":200,"data":{"url":"..."}} gives the address, anything else fails.
// Answers always arrive on the main thread.
class ROOMCORE_EXPORT Uploader : public RoomManagerBase
{
    Q_OBJECT
public:
    using ResultCallback = std::function<void(const QString &result)>;

    static Uploader *instance();

    // The answer comes as sigUploadResult(succ, true, path, url).
    void uploadImage(const QString &path);
    // Callable from any thread; `callback` gets the address of the stored archive, or an
    // empty text when the upload failed.  With removeAfterUpload the archive is deleted
    // once it is stored.
    void uploadZip(const QString &path, bool removeAfterUpload, ResultCallback callback);

    // Where the local room keeps uploaded files (ends with a separator).
    static QString localStoreFolder();
    // The one place a server's upload reply is read: the stored file's address, or an
    // empty text with the reason in `error`.
    static QString parseUploadReply(const QByteArray &reply, QString *error);

signals:
    void sigUploadResult(bool succ, bool bUpload, const QString &path, const QString &url);

private:
    Uploader();
    void upload(const QString &path, const QString &kind, ResultCallback done);
    QString storeLocally(const QString &path);
};
