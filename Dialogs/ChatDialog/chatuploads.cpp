/*
 * Keeps one table, shared by all chat pages, from an uploaded file's path to the page that asked
 * for it; an entry lives from the request until a page claims the result or the table is cleared.
 */
#include "Dialogs/ChatDialog/chatuploads.h"

#include "roomcore/uploader.h"

#include <QHash>
#include <QPointer>

namespace {

struct Request
{
    QPointer<QObject> owner;
    bool owned = false;
};

QHash<QString, Request> &requests()
{
    static QHash<QString, Request> pending;
    return pending;
}

} // namespace

void ChatUploads::request(const QString &path, QObject *owner)
{
    // Entered before the upload starts, so that a result cannot arrive ahead of its entry; asking
    // again for the same path replaces the earlier owner.
    requests().insert(path, Request { owner, owner != nullptr });
    Uploader::instance()->uploadImage(path);
}

bool ChatUploads::take(const QString &path, const QObject *page, bool visible)
{
    const auto it = requests().constFind(path);
    if (it == requests().constEnd())
        return false;
    // A page that asked and is gone leaves its picture to the page on screen.
    const bool mine = it->owned && it->owner ? it->owner == page : visible;
    if (!mine)
        return false;
    requests().remove(path);
    return true;
}

void ChatUploads::clear()
{
    requests().clear();
}
