#pragma once

#include <QObject>
#include <QString>

// Pictures uploaded for the chat, known by the file that was uploaded, so that an upload
// result is sent by the chat page that asked for it (and an upload of the board's or
// anyone else's is never sent as a chat picture).  A picture pasted into the classroom
// window has no page of its own: the page the user sees sends it.
namespace ChatUploads {

// Starts the upload of the file through Roomcore's uploader.  owner: the chat page that
// sends the result, or null for the page the user sees.
void request(const QString &path, QObject *owner);
// Whether the result of this file is for `page` (visible: the page is on screen); when it
// is, the request is forgotten.
bool take(const QString &path, const QObject *page, bool visible);
// Forgets every request (a fresh class).
void clear();

} // namespace ChatUploads
