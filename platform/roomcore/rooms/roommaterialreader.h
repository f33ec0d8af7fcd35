#pragma once

#include "classroommodel.h"

#include <QJsonValue>
#include <QString>

// The class material of a room description: the slide deck, the background music and the
// web-page packages.  Each reader fills its part of the model or answers false with the
// reason, naming the key at fault; addresses beginning with "/" are joined to the server
// base (RoomJsonReader::address).
class RoomMaterialReader
{
public:
    // "slides": {"resourceId", "name", "playerUrl", "packageUrl", "deckFolder",
    // "skipSeconds", "timeoutSeconds", "imageUrl"}; absent: the model's deck stays.  The
    // slide images' address is also the model's `pptImageUrl`; the deck's local folder
    // stays empty until courseware preparation unpacks the package.
    static bool readSlides(const QJsonValue &value, const QString &serverBase,
                           ClassroomModel *model, QString *error);
    // "music": [{"id", "name", "url", "fileName", "author", "durationSec"}]; absent: none.
    static bool readMusic(const QJsonValue &value, const QString &serverBase,
                          QVector<ClassroomModel::MusicItem> *out, QString *error);
    // "webPackages": {"quiz"|"chess"|"code"|"extra"|"contest": {"url", "name"}}; absent:
    // none.  The local folders stay empty until the packages are on disk.
    static bool readWebPackages(const QJsonValue &value, const QString &serverBase,
                                ClassroomModel *model, QString *error);
    // "effects": {"url", "name"}, the effect template of the members' own cameras (a zip,
    // kept as <name>.zip and unpacked into <name>); absent or null: none.
    static bool readEffects(const QJsonValue &value, const QString &serverBase,
                            ClassroomModel *model, QString *error);
};
