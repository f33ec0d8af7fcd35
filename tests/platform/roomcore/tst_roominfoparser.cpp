// The class material a room description names: each field read, "/" addresses joined to
// the class server's base, and bad values refused with the name of the key at fault.

#include "roomcore/classroommodel.h"
#include "roomcore/roominfoparser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

namespace {

// The "now" handed to the parser, in milliseconds. The expected class times are worked out from
// it, so they hold on any day.
constexpr qint64 kNow = 1700000000000;
// Has no final slash, so an expected address is simply this followed by the path. One row adds the
// slash to check that it is not doubled.
const QString kBase = QStringLiteral("http://127.0.0.1:4242");

// A room with a teacher and the given keys.
QByteArray room(const QByteArray &keys)
{
    // The keys are a raw JSON fragment without outer braces. The comma is added only when there
    // are keys, since a trailing one would make the JSON invalid. For example, "weiqiUrl":5 gives
    // {"teacher":{"userId":"t"},"weiqiUrl":5}.
    return "{\"teacher\":{\"userId\":\"t\"}" + (keys.isEmpty() ? QByteArray() : "," + keys) + "}";
}

// What the model holds at a field, as text.
QString fieldOf(const ClassroomModel &model, const RoomInfoParser::Result &result,
                const QString &field)
{
    const auto music = [&](auto member) {
        return model.musicList.isEmpty() ? QStringLiteral("<none>")
                                         : QVariant(model.musicList.first().*member).toString();
    };
    // Maps the names used in the test rows to readers of the model. The names are this table's own
    // and need not match JSON paths or model members: "slides.packageUrl" reads
    // pptInfo.packageUrl. The readers capture the arguments by reference, so the table is built
    // anew on each call, and only the reader asked for runs.
    const QHash<QString, std::function<QString()>> fields {
        { "boardAspectWidth",
          [&] {
              return QString::number(model.boardAspectWidth);
          } },
        { "boardAspectHeight",
          [&] {
              return QString::number(model.boardAspectHeight);
          } },
        { "slides.packageUrl",
          [&] {
              return model.pptInfo.packageUrl;
          } },
        { "slides.deckFolder",
          [&] {
              return model.pptInfo.deckFolder;
          } },
        { "slides.playerUrl",
          [&] {
              return model.pptInfo.playerUrl;
          } },
        { "slides.imageUrl",
          [&] {
              return model.pptInfo.imageUrl;
          } },
        { "slides.localFolder",
          [&] {
              return model.pptInfo.localFolder;
          } },
        { "pptImageUrl",
          [&] {
              // Held apart from pptInfo.imageUrl above, though the rows fill both from the one key
              // "imageUrl" in "slides".
              return model.pptImageUrl;
          } },
        { "slides.skipSeconds",
          [&] {
              return QString::number(model.pptInfo.skipSeconds);
          } },
        { "slides.timeoutSeconds",
          [&] {
              return QString::number(model.pptInfo.timeoutSeconds);
          } },
        { "music.count",
          [&] {
              return QString::number(model.musicList.size());
          } },
        { "music.url",
          [&] {
              return music(&ClassroomModel::MusicItem::url);
          } },
        { "music.name",
          [&] {
              return music(&ClassroomModel::MusicItem::name);
          } },
        { "music.fileName",
          [&] {
              return music(&ClassroomModel::MusicItem::fileName);
          } },
        { "music.durationSec",
          [&] {
              return music(&ClassroomModel::MusicItem::durationSec);
          } },
        { "quizPackage",
          [&] {
              // Address and name are joined by a bar so that one row checks both. A package that
              // was not given therefore reads as a lone "|", not as empty text.
              return model.quizPackage.url + '|' + model.quizPackage.name;
          } },
        { "chessPackage",
          [&] {
              return model.chessPackage.url + '|' + model.chessPackage.name;
          } },
        { "codePackage",
          [&] {
              return model.codePackage.url + '|' + model.codePackage.name;
          } },
        { "extraPackage",
          [&] {
              return model.extraPackage.url + '|' + model.extraPackage.name;
          } },
        { "contestPackage",
          [&] {
              return model.contestPackage.url + '|' + model.contestPackage.name;
          } },
        { "effectsPackage",
          [&] {
              return model.effectsPackage.url + '|' + model.effectsPackage.name;
          } },
        { "chessPagesFolder",
          [&] {
              return model.chessPagesFolder;
          } },
        { "pushPages.url",
          [&] {
              // first() must not be called on an empty list, so no pages reads as empty text.
              return model.pushPages.isEmpty() ? QString() : model.pushPages.first().url;
          } },
        { "questions",
          [&] {
              // Bars part the fields of a question and semicolons part the questions, so order and
              // number are checked too. A question with only an address shows as that address
              // followed by "|0|||".
              QStringList fields;
              for (const ClassroomModel::QuestionItem &question : model.questionList)
                  fields << QStringList { question.pageUrl, QString::number(question.number),
                                          question.placeholder, question.thumbnailUrl,
                                          question.title }
                                .join(QLatin1Char('|'));
              return fields.join(QLatin1Char(';'));
          } },
        { "videos",
          [&] {
              QStringList videos;
              // The address is read from remoteUrl. The length is not part of this text, so no row
              // here checks a video's durationSec.
              for (const VideoInfo &video : model.videoList)
                  videos << video.name + '|' + video.remoteUrl;
              return videos.join(';');
          } },
        { "documents",
          [&] {
              QStringList read;
              // Title and address go in together as text, and the second arg() call puts the page
              // count, a number, into the place left.
              for (const ClassroomModel::DocumentItem &document : model.documents)
                  read << QStringLiteral("%1|%2|%3")
                              .arg(document.title, document.url)
                              .arg(document.pages);
              return read.join(QLatin1Char(';'));
          } },
        { "chessUrl",
          [&] {
              return model.chessUrl;
          } },
        { "weiqiUrl",
          [&] {
              return model.weiqiUrl;
          } },
        { "cloudDisk",
          [&] {
              // Shows two flags and the address, so a row can tell a disabled disk from an enabled
              // one that lost its page.
              return QStringLiteral("%1|%2|%3")
                  .arg(model.cloudDiskEnabled ? "enabled" : "none",
                       model.cloudPPT ? "cloud slides" : "no cloud slides", model.cloudDiskUrl);
          } },
        { "media",
          [&] {
              // Mode, STUN and TURN server keep their places even when empty, while the last two
              // parts bring their own bar and vanish when unset. WebRTC with spatial audio and no
              // servers is "webrtc", two bars, then "|spatial": "webrtc|||spatial". Any mode other
              // than the two named reads as "unsaid".
              return QStringLiteral("%1|%2|%3%4%5")
                  .arg(model.media == ClassroomModel::MediaAsked::WebRtc          ? "webrtc"
                           : model.media == ClassroomModel::MediaAsked::Synthetic ? "synthetic"
                                                                                  : "unsaid",
                       model.stunServer, model.turnServer, model.spatialAudio ? "|spatial" : "",
                       model.iceNetworks.isEmpty()
                           ? QString()
                           : "|networks " + model.iceNetworks.join(QLatin1Char(',')));
          } },
        { "staff",
          [&] {
              QStringList staff;
              // A member without a nickname keeps the bar, so the id "a2" alone reads "a2|".
              for (const User &member : model.staff)
                  staff << member.userId + '|' + member.nickname;
              return staff.join(';');
          } },
        { "playback.videoUrl",
          [&] {
              return model.replayVideoUrl;
          } },
        { "playback.part0",
          [&] {
              // The one field here read from the parser's result and not from the model. value()
              // gives empty text when there is no part 0.
              return result.playbackVideos.value(0);
          } },
        { "playback.segmentUrl",
          [&] {
              return model.replayInteractiveSegments.isEmpty()
                  ? QString()
                  : model.replayInteractiveSegments.first().url;
          } },
    };
    const auto found = fields.find(field);
    // A name missing from the table gives a text of its own. Empty text would let a misspelt field
    // pass in the rows that expect nothing.
    return found == fields.end() ? QStringLiteral("<no such field>") : found.value()();
}

} // namespace

// Three table-driven tests over the one call RoomInfoParser::parse(). Each wraps a row's keys in a
// minimal room with room() and parses it into a fresh model. The first reads one field back
// through fieldOf(), the second compares the class times, and the third expects a refusal, its
// message and an unchanged title.
class TstRoomInfoParser : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the extra JSON keys, the class server's base, the field to read and its text.
    // A row for a new field also needs an entry in fieldOf()'s table.
    void fieldIsRead_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");

        QTest::newRow("board aspect width")
            << QByteArray("\"boardAspectWidth\":4") << kBase << "boardAspectWidth"
            << "4";
        QTest::newRow("board aspect height")
            << QByteArray("\"boardAspectHeight\":3") << kBase << "boardAspectHeight"
            << "3";
        // No keys at all still gives a usable board shape, 16 to 9. A value that is present but
        // bad is refused instead of falling back to this.
        QTest::newRow("board aspect absent: 16 wide") << QByteArray() << kBase << "boardAspectWidth"
                                                      << "16";
        QTest::newRow("board aspect absent: 9 high") << QByteArray() << kBase << "boardAspectHeight"
                                                     << "9";
        QTest::newRow("deck package on the class server")
            << QByteArray("\"slides\":{\"packageUrl\":\"/classmaterial/deck.zip\","
                          "\"deckFolder\":\"deck\"}")
            << kBase << "slides.packageUrl" << kBase + "/classmaterial/deck.zip";
        // The base ends in a slash and the path starts with one, yet the joined address must hold
        // a single slash between them.
        QTest::newRow("base with a final slash")
            << QByteArray("\"slides\":{\"packageUrl\":\"/d.zip\",\"deckFolder\":\"d\"}")
            << kBase + "/"
            << "slides.packageUrl" << kBase + "/d.zip";
        // An address with its own scheme and host is left alone, whatever the base.
        QTest::newRow("full deck address kept")
            << QByteArray("\"slides\":{\"packageUrl\":\"https://cdn.example/d.zip\","
                          "\"deckFolder\":\"d\"}")
            << kBase << "slides.packageUrl"
            << "https://cdn.example/d.zip";
        // With an empty base there is nothing to join to, so "/d.zip" comes through as written and
        // is not an error.
        QTest::newRow("no base: relative address kept")
            << QByteArray("\"slides\":{\"packageUrl\":\"/d.zip\",\"deckFolder\":\"d\"}")
            << QString() << "slides.packageUrl"
            << "/d.zip";
        QTest::newRow("deck folder")
            << QByteArray("\"slides\":{\"packageUrl\":\"/d.zip\",\"deckFolder\":\"deck-9001\"}")
            << kBase << "slides.deckFolder"
            << "deck-9001";
        // A player address needs no deckFolder beside it, unlike a packageUrl, which is refused
        // without one.
        QTest::newRow("player on the class server")
            << QByteArray("\"slides\":{\"playerUrl\":\"/deck/index.html\"}") << kBase
            << "slides.playerUrl" << kBase + "/deck/index.html";
        QTest::newRow("slide images on the deck")
            << QByteArray("\"slides\":{\"imageUrl\":\"/slides/images/\"}") << kBase
            << "slides.imageUrl" << kBase + "/slides/images/";
        // Same keys as the row before, read from the other field: one "imageUrl" has to reach both
        // places.
        QTest::newRow("slide images for the strip")
            << QByteArray("\"slides\":{\"imageUrl\":\"/slides/images/\"}") << kBase << "pptImageUrl"
            << kBase + "/slides/images/";
        // An absent address has to stay empty. Joining it to the base would leave the bare server
        // address, which looks like a real one.
        QTest::newRow("no slide images, no strip")
            << QByteArray("\"slides\":{\"resourceId\":3}") << kBase << "pptImageUrl"
            << "";
        QTest::newRow("skip after")
            << QByteArray("\"slides\":{\"skipSeconds\":5}") << kBase << "slides.skipSeconds"
            << "5";
        // An empty "slides" object is accepted and takes the defaults, 60 seconds here and 300 for
        // the time-out.
        QTest::newRow("skip default")
            << QByteArray("\"slides\":{}") << kBase << "slides.skipSeconds"
            << "60";
        QTest::newRow("time-out") << QByteArray("\"slides\":{\"timeoutSeconds\":30}") << kBase
                                  << "slides.timeoutSeconds"
                                  << "30";
        QTest::newRow("time-out default")
            << QByteArray("\"slides\":{}") << kBase << "slides.timeoutSeconds"
            << "300";
        QTest::newRow("music pieces")
            << QByteArray("\"music\":[{\"url\":\"/m/a.mp3\"},{\"url\":\"/m/b.mp3\"}]") << kBase
            << "music.count"
            << "2";
        // A room without music is valid and gives an empty list.
        QTest::newRow("music absent") << QByteArray() << kBase << "music.count"
                                      << "0";
        QTest::newRow("music on the class server")
            << QByteArray("\"music\":[{\"url\":\"/m/a.mp3\"}]") << kBase << "music.url"
            << kBase + "/m/a.mp3";
        QTest::newRow("music title")
            << QByteArray("\"music\":[{\"url\":\"/m/a.mp3\",\"name\":\"Morning\"}]") << kBase
            << "music.name"
            << "Morning";
        QTest::newRow("music file name")
            << QByteArray("\"music\":[{\"url\":\"/m/a.mp3\",\"fileName\":\"morning\"}]") << kBase
            << "music.fileName"
            << "morning";
        QTest::newRow("music length")
            << QByteArray("\"music\":[{\"url\":\"/m/a.mp3\",\"durationSec\":12}]") << kBase
            << "music.durationSec"
            << "12";
        // Each key under "webPackages" must land in its own model field: this row and the four
        // after it check that quiz, chess, code, extra and contest are not mixed up.
        QTest::newRow("quiz pages")
            << QByteArray("\"webPackages\":{\"quiz\":{\"url\":\"/p/q.zip\",\"name\":\"q\"}}")
            << kBase << "quizPackage" << kBase + "/p/q.zip|q";
        QTest::newRow("chess pages")
            << QByteArray("\"webPackages\":{\"chess\":{\"url\":\"/p/c.zip\",\"name\":\"c\"}}")
            << kBase << "chessPackage" << kBase + "/p/c.zip|c";
        QTest::newRow("coding pages")
            << QByteArray("\"webPackages\":{\"code\":{\"url\":\"/p/k.zip\",\"name\":\"k\"}}")
            << kBase << "codePackage" << kBase + "/p/k.zip|k";
        QTest::newRow("fourth package")
            << QByteArray("\"webPackages\":{\"extra\":{\"url\":\"/p/x.zip\",\"name\":\"x\"}}")
            << kBase << "extraPackage" << kBase + "/p/x.zip|x";
        QTest::newRow("contest pages")
            << QByteArray("\"webPackages\":{\"contest\":{\"url\":\"/p/b.zip\",\"name\":\"b\"}}")
            << kBase << "contestPackage" << kBase + "/p/b.zip|b";
        // The effect template has the shape of a web package, address and name, but is a key of
        // the room itself.
        QTest::newRow("effect template")
            << QByteArray("\"effects\":{\"url\":\"/e/gentle.zip\",\"name\":\"gentle\"}") << kBase
            << "effectsPackage" << kBase + "/e/gentle.zip|gentle";
        // null counts as absent, so both parts stay empty. A value of another wrong type, such as
        // text, is refused.
        QTest::newRow("no effect template")
            << QByteArray("\"effects\":null") << kBase << "effectsPackage"
            << "|";
        // A folder on this machine is courseware preparation's to fill: the slide player
        // trusts a page loaded from it as the class's own.
        QTest::newRow("deck's local folder waits for the package")
            << QByteArray("\"slides\":{\"packageUrl\":\"/d.zip\",\"deckFolder\":\"d\","
                          "\"localFolder\":\"/home/someone/pages\"}")
            << kBase << "slides.localFolder"
            << "";
        // Naming the package must not fill the folder as well: parsing only notes where the
        // package is, and chessPagesFolder stays empty.
        QTest::newRow("pages folder waits for the package")
            << QByteArray("\"webPackages\":{\"chess\":{\"url\":\"/p/c.zip\",\"name\":\"c\"}}")
            << kBase << "chessPagesFolder"
            << "";
        QTest::newRow("pushed page on the class server")
            << QByteArray("\"pushPages\":[{\"url\":\"/pages/read.html\",\"title\":\"R\"}]") << kBase
            << "pushPages.url" << kBase + "/pages/read.html";
        // The first question gives every key, and both its page and its thumbnail are joined to
        // the base. The second gives only a full address: its number falls back to 0, and its
        // missing thumbnail stays empty instead of becoming the bare base.
        QTest::newRow("question pages in order")
            << QByteArray("\"questions\":[{\"url\":\"/q/1.html\",\"number\":1,"
                          "\"placeholder\":\"Q1\",\"thumbnailUrl\":\"/q/1.png\","
                          "\"title\":\"Halves\"},{\"url\":\"https://c.example/2.html\"}]")
            << kBase << "questions"
            << kBase + "/q/1.html|1|Q1|" + kBase + "/q/1.png|Halves;https://c.example/2.html|0|||";
        // The JSON "title" becomes the video's name. One path and one full address in the same
        // list show that joining is decided entry by entry.
        QTest::newRow("videos on the class server")
            << QByteArray("\"videos\":[{\"title\":\"Ball\",\"url\":\"/v/ball.webm\","
                          "\"durationSec\":4},{\"title\":\"Far\",\"url\":"
                          "\"https://cdn.example/far.mp4\"}]")
            << kBase << "videos"
            << "Ball|" + kBase + "/v/ball.webm;Far|https://cdn.example/far.mp4";
        QTest::newRow("no videos") << QByteArray("\"videos\":null") << kBase << "videos"
                                   << "";
        // The second document gives no page count and reads as 0, so 0 stands for a count that was
        // not given.
        QTest::newRow("documents on the class server")
            << QByteArray("\"documents\":[{\"title\":\"W\",\"url\":\"/d/w.pdf\",\"pages\":2},"
                          "{\"title\":\"X\",\"url\":\"https://h/x.pdf\"}]")
            << kBase << "documents"
            << "W|" + kBase + "/d/w.pdf|2;X|https://h/x.pdf|0";
        // The query after the path has to survive the joining.
        QTest::newRow("chess page on the class server")
            << QByteArray("\"chessUrl\":\"/pages/chess.html?mode=free\"") << kBase << "chessUrl"
            << kBase + "/pages/chess.html?mode=free";
        QTest::newRow("Go page") << QByteArray("\"weiqiUrl\":\"/pages/go.html\"") << kBase
                                 << "weiqiUrl" << kBase + "/pages/go.html";
        // No key speaks of cloud slides, yet they are expected: enabling the disk turns them on as
        // well.
        QTest::newRow("cloud disk on the class server")
            << QByteArray("\"cloudDiskEnabled\":true,\"cloudDiskUrl\":\"/web/disk.html\"") << kBase
            << "cloudDisk"
            << "enabled|cloud slides|" + kBase + "/web/disk.html";
        // Only an enabled disk needs its page, so false without a cloudDiskUrl is accepted.
        QTest::newRow("no cloud disk")
            << QByteArray("\"cloudDiskEnabled\":false") << kBase << "cloudDisk"
            << "none|no cloud slides|";
        QTest::newRow("media absent: unsaid") << QByteArray() << kBase << "media"
                                              << "unsaid||";
        // A server given without a mode is still kept, and the mode stays "unsaid" instead of
        // being guessed from it.
        QTest::newRow("media without a mode: unsaid")
            << QByteArray("\"media\":{\"stun\":\"stun://h:3478\"}") << kBase << "media"
            << "unsaid|stun://h:3478|";
        QTest::newRow("media through WebRTC")
            << QByteArray("\"media\":{\"mode\":\"webrtc\"}") << kBase << "media"
            << "webrtc||";
        // Asking for synthetic media does not drop the STUN server given beside it.
        QTest::newRow("media synthetic by word")
            << QByteArray("\"media\":{\"mode\":\"synthetic\",\"stun\":\"stun://h:3478\"}") << kBase
            << "media"
            << "synthetic|stun://h:3478|";
        // The TURN address carries a user and password before the host, without which it is
        // refused. The "turns" scheme is accepted as well.
        QTest::newRow("media with STUN and TURN")
            << QByteArray("\"media\":{\"mode\":\"webrtc\",\"stun\":\"stun://127.0.0.1:3478\","
                          "\"turn\":\"turns://u:p@relay.example:5349\"}")
            << kBase << "media"
            << "webrtc|stun://127.0.0.1:3478|turns://u:p@relay.example:5349";
        QTest::newRow("media with spatial audio")
            << QByteArray("\"media\":{\"mode\":\"webrtc\",\"spatialAudio\":true}") << kBase
            << "media"
            << "webrtc|||spatial";
        // Covers three forms: a network with a prefix, a single address without one, and an IPv6
        // network. The spaces around the middle entry are trimmed. The mode stays "unsaid", since
        // networks alone do not choose one.
        QTest::newRow("media with networks")
            << QByteArray("\"media\":{\"networks\":[\"10.1.0.0/16\",\" 192.168.4.2 \","
                          "\"fd00::/8\"]}")
            << kBase << "media"
            << "unsaid|||networks 10.1.0.0/16,192.168.4.2,fd00::/8";
        // An explicit false reads the same as leaving the key out.
        QTest::newRow("media without spatial audio")
            << QByteArray("\"media\":{\"mode\":\"webrtc\",\"spatialAudio\":false}") << kBase
            << "media"
            << "webrtc||";
        // Only the id is required of a staff member; the second entry has no nickname and is still
        // taken.
        QTest::newRow("staff") << QByteArray(
            "\"staff\":[{\"userId\":\"a1\",\"nickname\":\"Ms Ho\"},"
            "{\"userId\":\"a2\"}]")
                               << kBase << "staff"
                               << "a1|Ms Ho;a2|";
        QTest::newRow("no staff") << QByteArray() << kBase << "staff"
                                  << "";
        QTest::newRow("replay video") << QByteArray("\"playback\":{\"videoUrl\":\"/replay/r.mp4\"}")
                                      << kBase << "playback.videoUrl" << kBase + "/replay/r.mp4";
        // JSON object keys are text, so the part named "0" must be turned into the number 0 under
        // which fieldOf() looks it up.
        QTest::newRow("replay part")
            << QByteArray("\"playback\":{\"parts\":{\"0\":\"/replay/0.json\"}}") << kBase
            << "playback.part0" << kBase + "/replay/0.json";
        QTest::newRow("replay page")
            << QByteArray("\"playback\":{\"interactiveSegments\":[{\"url\":\"/q/1.html\","
                          "\"beginMs\":0,\"endMs\":5}]}")
            << kBase << "playback.segmentUrl" << kBase + "/q/1.html";
    }

    // Parses with the row's base and compares one field as text. QVERIFY2 leaves the test on a
    // refusal and shows the parser's own message, so a half-read model is not compared.
    void fieldIsRead()
    {
        QFETCH(QByteArray, keys);
        QFETCH(QString, base);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        ClassroomModel model;
        RoomInfoParser::Result result;
        QString error;
        QVERIFY2(RoomInfoParser::parse(room(keys), kNow, &model, &result, &error, base),
                 qPrintable(error));
        QCOMPARE(fieldOf(model, result, field), expected);
    }

    // Times from the class's opening count from the class's start once it is known (a
    // description read again after the room told it), else from now; a description's own
    // times stay as they are.
    void classTimesAreAnchored_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<qint64>("classStart");
        QTest::addColumn<qint64>("startTime");
        QTest::addColumn<qint64>("endTime");
        // Ten minutes (600000 ms) before now, so a time counted from the wrong one of the two
        // misses by ten minutes.
        const qint64 started = kNow - 600000;
        const qint64 minute = 60000;
        // A class start of 0 means not yet known, so the class begins now. With no duration given
        // it lasts 45 minutes, ending 2700000 ms later.
        QTest::newRow("from now") << QByteArray() << qint64(0) << kNow << kNow + 45 * minute;
        QTest::newRow("from the class's start")
            << QByteArray() << started << started << started + 45 * minute;
        // The duration runs from the shifted start, not from the class's start: five minutes
        // earlier plus 30 minutes ends 25 minutes after "started".
        QTest::newRow("an offset from the class's start")
            << QByteArray("\"startOffsetMinutes\":-5,\"durationMinutes\":30") << started
            << started - 5 * minute << started + 25 * minute;
        // The description's own start wins over the known class start, and the default 45 minutes
        // are counted from it.
        QTest::newRow("its own start") << QByteArray("\"startTime\":1600000000000") << started
                                       << qint64(1600000000000) << 1600000000000 + 45 * minute;
        // An end of its own replaces start plus duration, while the start still comes from the
        // class's start.
        QTest::newRow("its own end") << QByteArray("\"endTime\":1800000000000") << started
                                     << started << qint64(1800000000000);
    }

    // The model is input as well as output here: classStartTime has to be set before parse(),
    // which reads it to anchor the times. No base is passed, since no address is involved.
    void classTimesAreAnchored()
    {
        QFETCH(QByteArray, keys);
        QFETCH(qint64, classStart);
        QFETCH(qint64, startTime);
        QFETCH(qint64, endTime);
        ClassroomModel model;
        model.classStartTime = classStart;
        RoomInfoParser::Result result;
        QString error;
        QVERIFY2(RoomInfoParser::parse(room(keys), kNow, &model, &result, &error),
                 qPrintable(error));
        QCOMPARE(model.startTime, startTime);
        QCOMPARE(model.endTime, endTime);
    }

    // Each row gives the bad keys and a text the error message must contain, mostly the innermost
    // key at fault.
    void badValueIsRefusedByName_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<QString>("named");

        // This row expects the key in its quotation marks within the message; the other rows look
        // for the bare word.
        QTest::newRow("staff not a list")
            << QByteArray("\"staff\":{\"userId\":\"a1\"}") << "\"staff\"";
        QTest::newRow("staff without an id")
            << QByteArray("\"staff\":[{\"nickname\":\"x\"}]") << "staff";
        // Zero is refused along with negatives: a board side has to be a positive whole number.
        QTest::newRow("aspect width 0")
            << QByteArray("\"boardAspectWidth\":0") << "boardAspectWidth";
        QTest::newRow("aspect height negative")
            << QByteArray("\"boardAspectHeight\":-9") << "boardAspectHeight";
        // Text is not converted, even when it holds a good number.
        QTest::newRow("aspect width as text")
            << QByteArray("\"boardAspectWidth\":\"16\"") << "boardAspectWidth";
        QTest::newRow("aspect height fractional")
            << QByteArray("\"boardAspectHeight\":4.5") << "boardAspectHeight";
        QTest::newRow("package address not text")
            << QByteArray("\"slides\":{\"packageUrl\":5,\"deckFolder\":\"d\"}") << "packageUrl";
        // A package address obliges the description to name the folder too, and the message names
        // the missing key, not the one present.
        QTest::newRow("package without a folder")
            << QByteArray("\"slides\":{\"packageUrl\":\"/d.zip\"}") << "deckFolder";
        QTest::newRow("deck folder climbs out")
            << QByteArray("\"slides\":{\"packageUrl\":\"/d.zip\",\"deckFolder\":\"../x\"}")
            << "deckFolder";
        // The folder must be a single name. Any separator is refused, not just a climb through
        // "..".
        QTest::newRow("deck folder is a path")
            << QByteArray("\"slides\":{\"packageUrl\":\"/d.zip\",\"deckFolder\":\"a/b\"}")
            << "deckFolder";
        // The address starts with "/" like a path on the class server, but two slashes begin a
        // host name. Joining it to the base by its first character alone would misread it, so it
        // has to be refused. The other "on another host" rows check the same for their own keys.
        QTest::newRow("slide images on another host")
            << QByteArray("\"slides\":{\"imageUrl\":\"//evil.example/i/\"}") << "imageUrl";
        // The smallest wait is above zero: 0 is refused and not read as "use the default".
        QTest::newRow("skip at once")
            << QByteArray("\"slides\":{\"skipSeconds\":0}") << "skipSeconds";
        QTest::newRow("time-out fractional")
            << QByteArray("\"slides\":{\"timeoutSeconds\":1.5}") << "timeoutSeconds";
        QTest::newRow("music not a list") << QByteArray("\"music\":{}") << "music";
        // One bad entry refuses the whole description; it is not skipped.
        QTest::newRow("music entry not an object")
            << QByteArray("\"music\":[\"/a.mp3\"]") << "music";
        QTest::newRow("music without address")
            << QByteArray("\"music\":[{\"name\":\"A\"}]") << "url";
        QTest::newRow("music address not text") << QByteArray("\"music\":[{\"url\":[]}]") << "url";
        // The file name is held to the same rule as the deck folder: it may not lead out of its
        // folder.
        QTest::newRow("music file name climbs out")
            << QByteArray("\"music\":[{\"url\":\"/a.mp3\",\"fileName\":\"../../x\"}]")
            << "fileName";
        QTest::newRow("music length negative")
            << QByteArray("\"music\":[{\"url\":\"/a.mp3\",\"durationSec\":-1}]") << "durationSec";
        QTest::newRow("packages not an object")
            << QByteArray("\"webPackages\":[]") << "webPackages";
        // An unknown package is an error named by its own key, so a misspelt one does not pass
        // unnoticed.
        QTest::newRow("unknown package")
            << QByteArray("\"webPackages\":{\"games\":{\"url\":\"/g.zip\",\"name\":\"g\"}}")
            << "games";
        QTest::newRow("package not an object")
            << QByteArray("\"webPackages\":{\"chess\":\"/c.zip\"}") << "chess";
        QTest::newRow("package without a name")
            << QByteArray("\"webPackages\":{\"chess\":{\"url\":\"/c.zip\"}}") << "name";
        // Two layers of escaping: the C++ literal yields a\\b in the JSON, which reads as a\b. A
        // backslash therefore counts as a separator just as "/" does.
        QTest::newRow("package name is a path")
            << QByteArray("\"webPackages\":{\"quiz\":{\"url\":\"/q.zip\",\"name\":\"a\\\\b\"}}")
            << "name";
        QTest::newRow("package address not text")
            << QByteArray("\"webPackages\":{\"code\":{\"url\":3,\"name\":\"k\"}}") << "url";
        QTest::newRow("pushed page on another host")
            << QByteArray("\"pushPages\":[{\"url\":\"//evil.example/p\"}]") << "url";
        QTest::newRow("effects not an object") << QByteArray("\"effects\":\"/e.zip\"") << "effects";
        QTest::newRow("effects without a name")
            << QByteArray("\"effects\":{\"url\":\"/e.zip\"}") << "name";
        QTest::newRow("effects name is a path")
            << QByteArray("\"effects\":{\"url\":\"/e.zip\",\"name\":\"../e\"}") << "name";
        QTest::newRow("effects on another host")
            << QByteArray("\"effects\":{\"url\":\"//evil.example/e.zip\",\"name\":\"e\"}") << "url";
        QTest::newRow("videos not a list") << QByteArray("\"videos\":{}") << "videos";
        QTest::newRow("video without address")
            << QByteArray("\"videos\":[{\"title\":\"Ball\"}]") << "url";
        QTest::newRow("video on another host")
            << QByteArray("\"videos\":[{\"url\":\"//evil.example/v.webm\"}]") << "url";
        QTest::newRow("documents not a list") << QByteArray("\"documents\":{}") << "documents";
        QTest::newRow("document without address")
            << QByteArray("\"documents\":[{\"title\":\"W\"}]") << "url";
        QTest::newRow("document on another host")
            << QByteArray("\"documents\":[{\"url\":\"//evil.example/w.pdf\"}]") << "url";
        // -1 is refused although a missing count is fine and reads as 0.
        QTest::newRow("document pages negative")
            << QByteArray("\"documents\":[{\"url\":\"/w.pdf\",\"pages\":-1}]") << "pages";
        QTest::newRow("Go page not text") << QByteArray("\"weiqiUrl\":5") << "weiqiUrl";
        // Enabling the disk makes its page required, and the message names the missing
        // cloudDiskUrl, not the flag.
        QTest::newRow("cloud disk without its page")
            << QByteArray("\"cloudDiskEnabled\":true") << "cloudDiskUrl";
        QTest::newRow("cloud disk on another host")
            << QByteArray("\"cloudDiskEnabled\":true,\"cloudDiskUrl\":\"//evil.example/d\"")
            << "cloudDiskUrl";
        QTest::newRow("questions not a list") << QByteArray("\"questions\":{}") << "questions";
        // Here the message names the list; when the address is present but bad, as in the next
        // row, it names "url".
        QTest::newRow("question without a page")
            << QByteArray("\"questions\":[{\"title\":\"Halves\"}]") << "questions";
        QTest::newRow("question page on another host")
            << QByteArray("\"questions\":[{\"url\":\"//evil.example/q\"}]") << "url";
        QTest::newRow("media not an object") << QByteArray("\"media\":\"webrtc\"") << "media";
        // A mode that is present has to be a known one. Only leaving it out gives "unsaid".
        QTest::newRow("media mode unknown")
            << QByteArray("\"media\":{\"mode\":\"carrier pigeon\"}") << "mode";
        QTest::newRow("media mode not text") << QByteArray("\"media\":{\"mode\":1}") << "mode";
        // Only JSON true and false are taken, so "yes" is not read as true.
        QTest::newRow("spatial audio not a flag")
            << QByteArray("\"media\":{\"spatialAudio\":\"yes\"}") << "spatialAudio";
        QTest::newRow("STUN server over http")
            << QByteArray("\"media\":{\"stun\":\"http://h:3478\"}") << "stun";
        QTest::newRow("STUN server without a host")
            << QByteArray("\"media\":{\"stun\":\"stun:3478\"}") << "stun";
        // A STUN address is a host and port and nothing after them.
        QTest::newRow("STUN server with a path")
            << QByteArray("\"media\":{\"stun\":\"stun://h:3478/x\"}") << "stun";
        QTest::newRow("TURN server without who signs in")
            << QByteArray("\"media\":{\"turn\":\"turn://relay.example:3478\"}") << "turn";
        QTest::newRow("networks not a list")
            << QByteArray("\"media\":{\"networks\":\"10.0.0.0/8\"}") << "networks";
        // Networks have to be given as numeric addresses; a host name is not looked up.
        QTest::newRow("a network by name")
            << QByteArray("\"media\":{\"networks\":[\"school.example\"]}") << "networks";
        QTest::newRow("a network not text")
            << QByteArray("\"media\":{\"networks\":[10]}") << "networks";
        // An IPv4 address has 32 bits, so a prefix of 40 cannot exist and is refused, not cut down
        // to 32.
        QTest::newRow("a network's prefix too long")
            << QByteArray("\"media\":{\"networks\":[\"10.0.0.0/40\"]}") << "networks";
        // User and password are in place here, so the scheme alone is at fault.
        QTest::newRow("TURN server named as STUN")
            << QByteArray("\"media\":{\"turn\":\"stun://u:p@relay.example:3478\"}") << "turn";
        // A question's number may be left out, which reads as 0, but it may not be below that.
        QTest::newRow("question number negative")
            << QByteArray("\"questions\":[{\"url\":\"/q.html\",\"number\":-1}]") << "number";
    }

    // A refusal has three parts: parse() returns false, the message contains the row's text, and
    // the model is left as it was. The base is passed so that addresses go through the same
    // joining as in the accepted rows.
    void badValueIsRefusedByName()
    {
        QFETCH(QByteArray, keys);
        QFETCH(QString, named);
        ClassroomModel model;
        // A mark set before parsing. If parse() cleared or filled the title before it found the
        // fault, the last comparison would show it, so a caller can keep its old model after a
        // refusal.
        model.classTitle = QStringLiteral("untouched");
        RoomInfoParser::Result result;
        QString error;
        QVERIFY(!RoomInfoParser::parse(room(keys), kNow, &model, &result, &error, kBase));
        QVERIFY2(error.contains(named), qPrintable(error));
        QCOMPARE(model.classTitle, QStringLiteral("untouched"));
    }
};

// The parser needs no windows, so these tests also run on a plain QCoreApplication.
QTEST_GUILESS_MAIN(TstRoomInfoParser)
#include "tst_roominfoparser.moc"
