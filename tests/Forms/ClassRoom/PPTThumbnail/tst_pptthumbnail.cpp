// The teacher's slide strip: the slide pictures are downloaded when missing, one numbered
// thumbnail per slide, a click tells the board the slide, and the board's slide changes
// move the highlight and scroll.
#include "Forms/ClassRoom/PPTThumbnail/pptthumbnail.h"

#include "Forms/ClassRoom/PPTThumbnail/thumbnailitem.h"
#include "app/Controls/dpiutil.h"
#include "http/localhttpserver.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "utilcore/pathutil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The first part of a downloaded picture's file name: slide 2 of this deck is stored as 77_2.jpg.
constexpr int kDeckId = 77;

// Encodes a real JPEG in memory, so hasPicture later tests that the strip could decode the file.
// Without JPEG support in Qt the result is empty, which initTestCase checks once for all tests.
QByteArray slidePicture(const QColor &colour)
{
    QImage image(160, 90, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Creates the missing parent folders, as init removes them. True only if the file opened and took
// every byte.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Has to follow the strip's own naming. With another name the strip would not find the prepared
// picture and would download it.
QString downloadedFile(int n)
{
    return PathUtil::getClassAppDataPPTImageDir() + QStringLiteral("%1_%2.jpg").arg(kDeckId).arg(n);
}

ClassroomModel &model()
{
    // Needs the model that init sets. The reference leads to the room's own model, so a change
    // must come before setPPTInfo for the strip to see it.
    return *DataCenter::instance()->getClassroomModel();
}

// Reads the numbers from the labels that the teacher sees, not from index(), so a wrongly labelled
// thumbnail is noticed.
QStringList numbers(const PPTThumbnail &strip)
{
    QStringList shown;
    for (const ThumbnailItem *item : strip.items())
        shown << item->findChild<QLabel *>(QStringLiteral("index"))->text();
    return shown;
}

bool hasPicture(const ThumbnailItem *item)
{
    // This overload returns the pixmap by value, and a label without a picture gives a null one,
    // so there is no pointer to check.
    return !item->findChild<QLabel *>(QStringLiteral("image"))->pixmap(Qt::ReturnByValue).isNull();
}

// Collects every highlighted slide. Comparing the result with a list of one number thus proves
// both that this slide is selected and that no other one still is.
QVector<int> selected(const PPTThumbnail &strip)
{
    QVector<int> indexes;
    for (const ThumbnailItem *item : strip.items()) {
        if (item->isSelected())
            indexes << item->index();
    }
    return indexes;
}

} // namespace

class TestPPTThumbnail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void downloadsMissingPictures_data();
    void downloadsMissingPictures();
    void picturesOnDiskFillAtOnce();
    void failedDownloadLeavesAnEmptyThumbnail();
    void otherDownloadsDoNotFillAgain();
    void secondAnnouncementWhileDownloading();
    void localDeckReadsItsFolder();
    void badDeckFolderIsRefused_data();
    void badDeckFolderIsRefused();
    void switchOpensAndClosesTheColumn();
    void clickTellsTheSlideOnce();
    void boardSlideChangeMovesTheHighlight_data();
    void boardSlideChangeMovesTheHighlight();

private:
    std::unique_ptr<PPTThumbnail> filledStrip(int total);

    // Made anew for each test, so the request counts start at zero.
    LocalHttpServer *m_server = nullptr;
};

void TestPPTThumbnail::initTestCase()
{
    DpiUtil::init();
    QVERIFY(!slidePicture(Qt::red).isEmpty());
}

void TestPPTThumbnail::init()
{
    RoomcoreTesting::resetRoom();
    auto classroom = std::make_shared<ClassroomModel>();
    classroom->pptInfo.resourceId = kDeckId;
    DataCenter::instance()->setClassroomModel(classroom);
    // Pictures left by an earlier test would count as downloaded already, and the strip would fill
    // without asking the server.
    QDir(PathUtil::getClassAppDataPPTImageDir()).removeRecursively();
    QDir(PathUtil::getClassAppDataPptDir()).removeRecursively();
    m_server = new LocalHttpServer(this);
    QVERIFY(m_server->start());
}

void TestPPTThumbnail::cleanup()
{
    delete m_server;
    m_server = nullptr;
}

void TestPPTThumbnail::downloadsMissingPictures_data()
{
    QTest::addColumn<QString>("prefixPath");
    // Both prefixes must lead to /slides/77/1.jpg. The server is set up for that path alone, so a
    // missing or doubled slash would leave the thumbnails without pictures.
    QTest::newRow("prefix without a final slash") << QStringLiteral("/slides/77");
    QTest::newRow("prefix with a final slash") << QStringLiteral("/slides/77/");
}

void TestPPTThumbnail::downloadsMissingPictures()
{
    QFETCH(QString, prefixPath);
    for (int n = 1; n <= 3; ++n)
        m_server->serve(QStringLiteral("/slides/77/%1.jpg").arg(n), slidePicture(Qt::blue));
    // Slide 2 is on disk already.
    QVERIFY(writeFile(downloadedFile(2), slidePicture(Qt::green)));

    PPTThumbnail strip;
    // The spy is connected before setPPTInfo, so an announcement made during that call would be
    // counted as well.
    QSignalSpy downloaded(&strip, &PPTThumbnail::sigPPTImageDownloaded);
    strip.setPPTInfo(3, m_server->url(prefixPath));
    // Slides 1 and 3 still have to come over the network, and no event loop has run yet.
    // QTRY_VERIFY then runs it until the strip has filled.
    QVERIFY(!strip.isFilled());
    QTRY_VERIFY(strip.isFilled());

    QCOMPARE(downloaded.size(), 1);
    // The signal carries the number of slides, not the number of files fetched: 3, although only
    // two were downloaded.
    QCOMPARE(downloaded.first().first().toInt(), 3);
    QCOMPARE(m_server->requests(QStringLiteral("/slides/77/1.jpg")), 1);
    // The picture already on disk is used as it is and never requested.
    QCOMPARE(m_server->requests(QStringLiteral("/slides/77/2.jpg")), 0);
    QCOMPARE(m_server->requests(QStringLiteral("/slides/77/3.jpg")), 1);
    QVERIFY(QFileInfo(downloadedFile(1)).size() > 0);
    QVERIFY(QFileInfo(downloadedFile(3)).size() > 0);
    QCOMPARE(numbers(strip), (QStringList { "1", "2", "3" }));
    for (const ThumbnailItem *item : strip.items())
        QVERIFY2(hasPicture(item), qPrintable(QString::number(item->index())));
    // Filling selects the first slide. Indexes here count from 1.
    QCOMPARE(selected(strip), QVector<int> { 1 });
    QVERIFY(strip.isVisible());
}

void TestPPTThumbnail::picturesOnDiskFillAtOnce()
{
    for (int n = 1; n <= 2; ++n)
        QVERIFY(writeFile(downloadedFile(n), slidePicture(Qt::green)));
    PPTThumbnail strip;
    strip.setPPTInfo(2, m_server->url(QStringLiteral("/slides")));
    // With all pictures on disk the strip fills inside setPPTInfo itself, before any event loop
    // runs. filledStrip relies on this.
    QVERIFY(strip.isFilled());
    QCOMPARE(numbers(strip), (QStringList { "1", "2" }));
    QCOMPARE(m_server->requests(QStringLiteral("/slides/1.jpg")), 0);
}

void TestPPTThumbnail::failedDownloadLeavesAnEmptyThumbnail()
{
    m_server->serve(QStringLiteral("/s/1.jpg"), slidePicture(Qt::blue));
    // The reply has a body but status 404. The strip must neither wait forever for slide 2 nor
    // show the body as a picture.
    m_server->serve(QStringLiteral("/s/2.jpg"), "gone", 404);
    PPTThumbnail strip;
    strip.setPPTInfo(2, m_server->url(QStringLiteral("/s")));
    QTRY_VERIFY(strip.isFilled());
    // The failed slide keeps its place, so the positions of the other thumbnails still match their
    // slides.
    QCOMPARE(strip.items().size(), size_t(2));
    QVERIFY(hasPicture(strip.items().at(0)));
    QVERIFY(!hasPicture(strip.items().at(1)));
}

// A download of another part of the program, finishing after the strip's, is not the
// strip's business.
void TestPPTThumbnail::otherDownloadsDoNotFillAgain()
{
    m_server->serve(QStringLiteral("/s/1.jpg"), slidePicture(Qt::blue));
    m_server->serve(QStringLiteral("/other.jpg"), slidePicture(Qt::red));
    PPTThumbnail strip;
    QSignalSpy downloaded(&strip, &PPTThumbnail::sigPPTImageDownloaded);
    strip.setPPTInfo(1, m_server->url(QStringLiteral("/s")));
    QTRY_VERIFY(strip.isFilled());

    download::DownloadInfo other { m_server->url(QStringLiteral("/other.jpg")),
                                   QStringLiteral("other.jpg"),
                                   PathUtil::getClassAppDataDir() + QStringLiteral("other.jpg") };
    // Created after the strip has filled, so the one finish it waits for is that of the other
    // file.
    QSignalSpy finished(DownloadManager::instance(), &DownloadManager::sigTaskFinished);
    DownloadManager::instance()->addTask(&other);
    QTRY_COMPARE(finished.size(), 1);
    // The download manager is shared, and its finish signal tells of everyone's tasks. The strip
    // has to recognise its own, or this count would be 2.
    QCOMPARE(downloaded.size(), 1);
    QCOMPARE(strip.items().size(), size_t(1));
}

// The board announces the deck again before the first pictures are in: every picture of
// both rounds finishes once, and the strip fills once, for the deck it was told last.
void TestPPTThumbnail::secondAnnouncementWhileDownloading()
{
    for (int n = 1; n <= 3; ++n)
        m_server->serve(QStringLiteral("/s/%1.jpg").arg(n), slidePicture(Qt::blue));
    PPTThumbnail strip;
    QSignalSpy downloaded(&strip, &PPTThumbnail::sigPPTImageDownloaded);
    // Watches the shared manager, so it counts the finished tasks of both rounds, 2 + 3 = 5.
    QSignalSpy finished(DownloadManager::instance(), &DownloadManager::sigTaskFinished);
    strip.setPPTInfo(2, m_server->url(QStringLiteral("/s")));
    strip.setPPTInfo(3, m_server->url(QStringLiteral("/s")));
    // No event loop has run between the two calls, so both rounds are under way together.
    QVERIFY(downloaded.isEmpty());

    QTRY_COMPARE(finished.size(), 5); // slides 1 and 2 of the first round, 1 to 3 of the second
    QVERIFY(strip.isFilled());
    QCOMPARE(downloaded.size(), 1);
    // The total of the second call. Filling at the end of the first round would have announced 2.
    QCOMPARE(downloaded.first().first().toInt(), 3);
    QCOMPARE(numbers(strip), (QStringList { "1", "2", "3" }));
    for (const ThumbnailItem *item : strip.items())
        QVERIFY2(hasPicture(item), qPrintable(QString::number(item->index())));
}

void TestPPTThumbnail::localDeckReadsItsFolder()
{
    // These fields are read when the deck is announced, so they are set before setPPTInfo. The
    // files of such a deck lie under its folder as thumbnail/1.jpg, without the deck id in the
    // name.
    model().pptInfo.localDeck = 1;
    model().pptInfo.deckFolder = QStringLiteral("deck9");
    for (int n = 1; n <= 3; ++n)
        QVERIFY(writeFile(PathUtil::getClassAppDataPptDir()
                              + QStringLiteral("deck9/thumbnail/%1.jpg").arg(n),
                          slidePicture(Qt::yellow)));
    PPTThumbnail strip;
    // The address is passed all the same, and the request count at the end shows that a local deck
    // leaves it alone.
    strip.setPPTInfo(3, m_server->url(QStringLiteral("/never")));
    QVERIFY(strip.isFilled());
    QCOMPARE(numbers(strip), (QStringList { "1", "2", "3" }));
    for (const ThumbnailItem *item : strip.items())
        QVERIFY(hasPicture(item));
    QCOMPARE(m_server->requests(QStringLiteral("/never/1.jpg")), 0);
}

void TestPPTThumbnail::badDeckFolderIsRefused_data()
{
    QTest::addColumn<QString>("deckFolder");
    QTest::newRow("parent folder") << QStringLiteral("..");
    QTest::newRow("up and across") << QStringLiteral("../evil");
    // Starts with a plain name but goes down one level and up two, so it ends beside the deck
    // folder. Looking at the start of the name would not be enough.
    QTest::newRow("a path") << QStringLiteral("deck/../../evil");
    // A path separator on Windows, but an ordinary character of a file name elsewhere; it is
    // refused on either.
    QTest::newRow("backslash") << QStringLiteral("..\\evil");
    QTest::newRow("absolute") << QStringLiteral("/tmp/evil");
    // An empty name would make the folder of all decks itself the deck's folder.
    QTest::newRow("empty") << QString();
}

// The deck's folder name comes from the class server; one that is not a single folder
// name gives no thumbnails at all, not pictures from elsewhere on the disk.
void TestPPTThumbnail::badDeckFolderIsRefused()
{
    QFETCH(QString, deckFolder);
    model().pptInfo.localDeck = 1;
    model().pptInfo.deckFolder = deckFolder;
    // A picture where the name would lead.
    const QString target = QDir::cleanPath(PathUtil::getClassAppDataPptDir() + deckFolder
                                           + QStringLiteral("/thumbnail/1.jpg"));
    // Writes the picture only where the path stays inside the program's data folder, so the test
    // leaves no files elsewhere. With the picture in place, an empty strip means that the name was
    // refused, not that the file was missing.
    if (target.startsWith(PathUtil::getClassAppDataDir()))
        QVERIFY(writeFile(target, slidePicture(Qt::red)));

    PPTThumbnail strip;
    strip.setPPTInfo(1, m_server->url(QStringLiteral("/s")));
    QVERIFY(!strip.isFilled());
    QVERIFY(strip.items().empty());
    QVERIFY(!strip.isVisible());
    // The path helper refuses the name too and gives an empty path, so the rule does not depend on
    // the strip's filling code.
    QCOMPARE(PPTThumbnail::slideFile(model().pptInfo, 1), QString());
}

// Puts all pictures on disk first, so the strip comes back already filled and the caller needs no
// waiting.
std::unique_ptr<PPTThumbnail> TestPPTThumbnail::filledStrip(int total)
{
    for (int n = 1; n <= total; ++n)
        writeFile(downloadedFile(n), slidePicture(Qt::gray));
    auto strip = std::make_unique<PPTThumbnail>();
    // Scaled by the same factor as the strip's contents. The height is small enough that 20 slides
    // don't fit and the scroll bar gets a range.
    strip->resize(int(200 * DpiUtil::factor()), int(300 * DpiUtil::factor()));
    strip->setPPTInfo(total, m_server->url(QStringLiteral("/s")));
    return strip;
}

void TestPPTThumbnail::switchOpensAndClosesTheColumn()
{
    auto strip = filledStrip(2);
    QVERIFY(strip->isVisible());
    auto *area = strip->findChild<QScrollArea *>(QStringLiteral("scroll_area"));
    auto *button = strip->findChild<QPushButton *>(QStringLiteral("btn_switch"));
    // A filled strip shows itself with its column closed; only the switch button is in view. Tests
    // that need the thumbnails click the button first.
    QVERIFY(!area->isVisible());
    // The style property has to change together with the column, so both are checked after each
    // click.
    QCOMPARE(button->property("style").toString(), QStringLiteral("off"));
    button->click();
    QVERIFY(area->isVisible());
    QCOMPARE(button->property("style").toString(), QStringLiteral("on"));
    button->click();
    QVERIFY(!area->isVisible());
    QCOMPARE(button->property("style").toString(), QStringLiteral("off"));
}

void TestPPTThumbnail::clickTellsTheSlideOnce()
{
    auto strip = filledStrip(4);
    strip->findChild<QPushButton *>(QStringLiteral("btn_switch"))->click();
    QSignalSpy chosen(strip.get(), &PPTThumbnail::sigThumbnailSelect);

    QTest::mouseClick(strip->items().at(2), Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    // The signal counts slides from 0, while index() and currentIndex() count from 1: the third
    // thumbnail sends 2 and is selected as 3.
    QCOMPARE(chosen.first().first().toInt(), 2);
    QCOMPARE(selected(*strip), QVector<int> { 3 });
    QCOMPARE(strip->currentIndex(), 3);

    QTest::mouseClick(strip->items().at(2), Qt::LeftButton); // already selected
    QTest::mouseClick(strip->items().at(0), Qt::RightButton);
    // Neither a click on the selected slide nor a right click tells the board anything, so the
    // count stays at 1.
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(selected(*strip), QVector<int> { 3 });

    QTest::mouseClick(strip->items().at(0), Qt::LeftButton);
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.last().first().toInt(), 0);
    QCOMPARE(selected(*strip), QVector<int> { 1 });
}

void TestPPTThumbnail::boardSlideChangeMovesTheHighlight_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("highlighted");
    QTest::addColumn<bool>("scrolls");
    // Slide 1 is selected by the filling, so selecting it again must leave the scroll position
    // alone.
    QTest::newRow("the slide already current") << 1 << 1 << false;
    QTest::newRow("slide 2") << 2 << 2 << true;
    QTest::newRow("slide 9") << 9 << 9 << true;
    QTest::newRow("slide 20, the last") << 20 << 20 << true;
}

void TestPPTThumbnail::boardSlideChangeMovesTheHighlight()
{
    QFETCH(int, index);
    QFETCH(int, highlighted);
    QFETCH(bool, scrolls);
    auto strip = filledStrip(20);
    strip->findChild<QPushButton *>(QStringLiteral("btn_switch"))->click();
    // The scroll range is known only once the window is shown and laid out; before that the
    // maximum could still be 0.
    QVERIFY(QTest::qWaitForWindowExposed(strip.get()));
    QScrollBar *bar
        = strip->findChild<QScrollArea *>(QStringLiteral("scroll_area"))->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // Starts away from the top, so that an unwanted jump to 0 would show in the row that must not
    // scroll.
    bar->setValue(bar->maximum() / 3);
    const int before = bar->value();
    QSignalSpy chosen(strip.get(), &PPTThumbnail::sigThumbnailSelect);

    strip->selectIndex(index);
    QCOMPARE(selected(*strip), QVector<int> { highlighted });
    QCOMPARE(strip->currentIndex(), highlighted);
    // A change that comes from the board must not be reported back to it as the teacher's choice;
    // the two would answer each other.
    QVERIFY(chosen.isEmpty());
    const double f = DpiUtil::factor();
    // Each slide takes 85 units of height, and the target lies 10 pixels above the slide. At
    // factor 1, slide 2 gives 170 - 85 - 10 = 75 and slide 9 gives 670. Slide 20 gives 1605, cut
    // to the bar's maximum if that is smaller. The 10 is not scaled by the factor.
    const int expected
        = scrolls ? qBound(0, int((index * 85 - 85) * f - 10), bar->maximum()) : before;
    QCOMPARE(bar->value(), expected);
}

QTEST_MAIN(TestPPTThumbnail)
#include "tst_pptthumbnail.moc"
