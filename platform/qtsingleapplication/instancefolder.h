#pragma once

#include <QString>

// Where the single-instance locks and sockets of this user live: a folder only the user
// can write, so that no other user of the machine can plant a lock, a folder or a socket
// at their names.  The user's runtime folder (XDG_RUNTIME_DIR; when it is unset or not the
// user's own with mode 0700, the one Qt makes for the user in the temporary folder), else a
// folder of the program's own in the user's cache folder.  A folder counts only when it is
// a real folder (no link) of this user that no one else may read or write (mode 0700).
class InstanceFolder
{
public:
    // The folder, made and set to 0700 when it is the user's own and missing or too open;
    // empty when none of the places can be made private (with a line in the log).
    static QString path();

    // True when `path` is a folder (not a link to one) owned by this user with no rights
    // for group or others.
    static bool isPrivate(const QString &path);

private:
    // Makes `path` (mode 0700) when missing and closes a too-open mode of the user's own
    // folder; true when it is private afterwards.
    static bool makePrivate(const QString &path);
};
