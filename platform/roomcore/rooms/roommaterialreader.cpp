#include "roommaterialreader.h"

#include "roomjsonreader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

constexpr qint64 kMaxMusicSeconds = 24 * 3600;

} // namespace

bool RoomMaterialReader::readSlides(const QJsonValue &value, const QString &serverBase,
                                    ClassroomModel *model, QString *error)
{
    if (value.isUndefined())
        return true;
    if (!value.isObject()) {
        *error = QStringLiteral("\"slides\" is not an object");
        return false;
    }
    RoomJsonReader deck(value.toObject(), serverBase);
    PPTInfo info;
    info.resourceId = int(deck.integer("resourceId", 0, 0));
    info.name = deck.text("name");
    info.playerUrl = deck.address("playerUrl");
    info.packageUrl = deck.address("packageUrl");
    info.deckFolder = deck.fileName("deckFolder");
    info.skipSeconds = int(deck.integer("skipSeconds", info.skipSeconds, 1, 3600));
    info.timeoutSeconds = int(deck.integer("timeoutSeconds", info.timeoutSeconds, 1, 24 * 3600));
    info.imageUrl = deck.address("imageUrl");
    // The deck's local folder is never the description's word: it names this machine's
    // disk, and the slide player trusts a page loaded from there as the class's own.
    // Courseware preparation fills it once the package is unpacked.
    // The package unpacks into the deck's folder, and a local deck's thumbnails live there.
    if (deck.ok() && !info.packageUrl.isEmpty() && info.deckFolder.isEmpty())
        deck.fail(QStringLiteral("\"packageUrl\" without \"deckFolder\""));
    if (!deck.ok()) {
        *error = QStringLiteral("slides: ") + deck.error();
        return false;
    }
    model->pptInfo = info;
    model->pptImageUrl = info.imageUrl;
    return true;
}

bool RoomMaterialReader::readMusic(const QJsonValue &value, const QString &serverBase,
                                   QVector<ClassroomModel::MusicItem> *out, QString *error)
{
    const bool read = RoomJsonReader::readList(
        value, serverBase, out, error, [](RoomJsonReader &reader, ClassroomModel::MusicItem *item) {
            item->id = int(reader.integer("id", 0));
            item->name = reader.text("name");
            item->url = reader.address("url");
            item->fileName = reader.fileName("fileName");
            item->author = reader.text("author");
            item->durationSec = int(reader.integer("durationSec", 0, 0, kMaxMusicSeconds));
            if (reader.ok() && item->url.isEmpty())
                reader.fail(QStringLiteral("a piece has no \"url\""));
        });
    if (!read)
        *error = QStringLiteral("music: ") + *error;
    return read;
}

bool RoomMaterialReader::readWebPackages(const QJsonValue &value, const QString &serverBase,
                                         ClassroomModel *model, QString *error)
{
    const struct
    {
        const char *key;
        ClassroomModel::WebPackage *record;
        QString *folder;
    } kinds[] = { { "quiz", &model->quizPackage, &model->quizPagesFolder },
                  { "chess", &model->chessPackage, &model->chessPagesFolder },
                  { "code", &model->codePackage, &model->codePagesFolder },
                  { "extra", &model->extraPackage, nullptr },
                  { "contest", &model->contestPackage, &model->contestPagesFolder } };
    for (const auto &kind : kinds) {
        *kind.record = ClassroomModel::WebPackage();
        if (kind.folder)
            kind.folder->clear();
    }
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isObject()) {
        *error = QStringLiteral("\"webPackages\" is not an object");
        return false;
    }
    const QJsonObject packages = value.toObject();
    for (auto it = packages.begin(); it != packages.end(); ++it) {
        const auto kind = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto &k) {
            return it.key() == QLatin1String(k.key);
        });
        if (kind == std::end(kinds)) {
            *error = QStringLiteral("webPackages: unknown package \"%1\"").arg(it.key());
            return false;
        }
        if (!it.value().isObject()) {
            *error = QStringLiteral("webPackages: \"%1\" is not an object").arg(it.key());
            return false;
        }
        RoomJsonReader reader(it.value().toObject(), serverBase);
        ClassroomModel::WebPackage package;
        package.url = reader.address("url");
        package.name = reader.fileName("name");
        // The package is kept as <name>.zip and unpacked into <name>.
        if (reader.ok() && !package.url.isEmpty() && package.name.isEmpty())
            reader.fail(QStringLiteral("\"url\" without \"name\""));
        if (!reader.ok()) {
            *error = QStringLiteral("webPackages: %1: %2").arg(it.key(), reader.error());
            return false;
        }
        *kind->record = package;
    }
    return true;
}

bool RoomMaterialReader::readEffects(const QJsonValue &value, const QString &serverBase,
                                     ClassroomModel *model, QString *error)
{
    model->effectsPackage = ClassroomModel::WebPackage();
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isObject()) {
        *error = QStringLiteral("\"effects\" is not an object");
        return false;
    }
    RoomJsonReader reader(value.toObject(), serverBase);
    ClassroomModel::WebPackage package;
    package.url = reader.address("url");
    package.name = reader.fileName("name");
    if (reader.ok() && (package.url.isEmpty() || package.name.isEmpty()))
        reader.fail(QStringLiteral("\"url\" and \"name\" are both needed"));
    if (!reader.ok()) {
        *error = QStringLiteral("effects: ") + reader.error();
        return false;
    }
    model->effectsPackage = package;
    return true;
}
