// A chat row: links are escaped and only http(s) becomes a link, a word wider than the row
// wraps inside itself, a picture naming a local file is read only for one's own echo
// inside the chat picture folder, and a picture of another member comes from its cache or
// a download.

#include "Dialogs/ChatDialog/chatitemview.h"
#include "app/Controls/dpiutil.h"
#include "http/localhttpserver.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"
#include "utilcore/pathutil.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

namespace {

// A picture message by default; the tests that need text change the type before they build a view
// from it. The nickname and role 2 are filler unless a test sets its own.
ZRChatMsg picture(const QString &userId, const QString &content)
{
    ZRChatMsg msg;
    msg.userId = userId;
    msg.nickName = QStringLiteral("Ada");
    msg.role = 2;
    msg.type = ZRChatMsg::Image;
    msg.content = content;
    return msg;
}

// Hands the path back so that a call can stand inside an expression. The file is 40x30, smaller
// than the 50 pixel wide thumbnail the echo test expects of it.
QString writeImage(const QString &path)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(path, "jpg");
    return path;
}

// Lets Qt's own rich text parser drop the tags and decode the entities, so that two pieces of HTML
// can be compared by what a reader sees.
QString plainTextOf(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Found by object name, so renaming that label in the view leaves this null, and the callers use
// the result unchecked.
QLabel *content(ChatItemView &view)
{
    return view.findChild<QLabel *>(QStringLiteral("content"));
}

// The file the picture opens: a click on it asks for that file (empty: for none).
QString openedFile(ChatItemView &view)
{
    // The spy has to listen before the click. The click is delivered within the call, so the
    // signal is already recorded when the next line reads it.
    QSignalSpy open(&view, &ChatItemView::sigOpenImage);
    QTest::mouseClick(content(view), Qt::LeftButton);
    return open.isEmpty() ? QString() : open.first().first().toString();
}

} // namespace

class TstChatItemView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    // Runs before each data row as well. With the local user set to "s1", messages from "s2" or
    // "s3" come from somebody else, while an empty user id stands for one's own echo.
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setUserId(QStringLiteral("s1"));
        UserManager::instance()->setRole(0);
    }

    void urlMarkup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // One arg() call fills both places of %1, so the escaped address is the target as well as
        // the visible text.
        const QString a = QStringLiteral("<a style=\"color: #6F9ED0;\"  href=\"%1\">%1</a>");
        // Without a link the text comes back untouched, not even escaped, because the row then
        // shows it as plain text.
        QTest::newRow("no link") << "a <b>bold</b> claim"
                                 << "a <b>bold</b> claim";
        // One accepted link turns the whole result into HTML, so the rest must be escaped too: &
        // becomes &amp; inside the address and <now> becomes &lt;now&gt;.
        QTest::newRow("one link") << "see [url]https://x.org/a?b=1&c=2[/url] <now>"
                                  << "see " + a.arg("https://x.org/a?b=1&amp;c=2") + " &lt;now&gt;";
        // Each occurrence is wrapped once; replacing the address throughout the text for each link
        // found would wrap it twice.
        QTest::newRow("two same links") << "[url]http://h/[/url] and [url]http://h/[/url]"
                                        << a.arg("http://h/") + " and " + a.arg("http://h/");
        QTest::newRow("open tag only") << "[url]http://h/ dangling"
                                       << "[url]http://h/ dangling";
        QTest::newRow("script link stays text") << "[url]javascript:alert(1)[/url]"
                                                << "[url]javascript:alert(1)[/url]";
        // The refused address keeps its tags as visible text, while its neighbour still becomes a
        // link.
        QTest::newRow("script beside a link")
            << "[url]javascript:x()[/url] [url]https://ok/[/url]"
            << "[url]javascript:x()[/url] " + a.arg("https://ok/");
        // A quote inside the address would end the href, so the whole link is refused. No link is
        // left, hence <i> stays unescaped as in the plain case.
        QTest::newRow("quote cannot leave the attribute")
            << "[url]https://h/\" onmouseover=\"x[/url] <i>"
            << "[url]https://h/\" onmouseover=\"x[/url] <i>";
        QTest::newRow("quote escaped beside a link")
            << "[url]https://ok/[/url] \"q\"" << a.arg("https://ok/") + " &quot;q&quot;";
    }

    void urlMarkup()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(ChatItemView::convertUrlMarkup(text), shown);
    }

    void onlyWebLinksOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://x.org/" << true;
        QTest::newRow("http") << "http://x.org/" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        // The scheme alone is not enough: here it is http, but the host between the slashes is
        // empty.
        QTest::newRow("no host") << "http:///x" << false;
    }

    void onlyWebLinksOpen()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QCOMPARE(ChatItemView::isOpenableLink(link), opens);
    }

    void markupShowsAsPlainText()
    {
        ZRChatMsg msg = picture(QStringLiteral("s2"), QStringLiteral("<img src=x> <b>hi</b>"));
        msg.type = ZRChatMsg::Text;
        ChatItemView view(msg, nullptr);
        QCOMPARE(content(view)->textFormat(), Qt::PlainText);
        QCOMPARE(content(view)->text(), msg.content);
        // With this on, QLabel would open a clicked link by itself, and isOpenableLink would have
        // no say.
        QVERIFY(!content(view)->openExternalLinks());
    }

    // A word wider than the row (a long word, a long address) wraps inside itself: the row
    // grows to hold it all, and what is shown is the message, nothing left out.
    void longWordsWrapWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::TextFormat>("format");
        // No space or hyphen to break at, so wrapping between words cannot help.
        const QString word = QString(200, QLatin1Char('w'));
        QTest::newRow("plain") << word << Qt::PlainText;
        // The address is also the visible text, so its 80 letters must wrap as well, this time
        // inside an anchor.
        QTest::newRow("beside a link") << word + QStringLiteral(" [url]https://x.org/")
                + QString(80, QLatin1Char('p')) + QStringLiteral("[/url]")
                                       << Qt::RichText;
        QTest::newRow("emoji run")
            << QString::fromUtf8("ðï¸").repeated(40) << Qt::PlainText;
    }

    void longWordsWrapWhole()
    {
        QFETCH(QString, text);
        QFETCH(Qt::TextFormat, format);
        ZRChatMsg msg = picture(QStringLiteral("s2"), text);
        msg.type = ZRChatMsg::Text;
        ChatItemView view(msg, nullptr);
        QLabel *label = content(view);
        QCOMPARE(label->textFormat(), format);
        // The label needs no more width than it was given; the next check, on height, shows that
        // the text took several lines to get there.
        QVERIFY(label->sizeHint().width() <= label->width());
        QVERIFY2(label->sizeHint().height() > 3 * label->fontMetrics().height(),
                 "shown on one line, cut off at the right");
        QVERIFY(view.height() >= label->sizeHint().height());
        // Laid out, each widget lies inside the one that holds it (which cuts off what
        // lies outside).
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // geometry() is in the parent's coordinates, as is the parent's rect(), so the two compare
        // directly. The walk climbs from the label and ends with the part held by the view itself.
        for (QWidget *part = label; part != &view; part = part->parentWidget()) {
            QVERIFY2(part->parentWidget()->rect().contains(part->geometry()),
                     "the lines run past the row's right edge");
        }
        const QString shown = format == Qt::PlainText ? label->text() : plainTextOf(label->text());
        // For rich text both sides go through plainTextOf, so that tags and entities drop out and
        // only the visible words are compared.
        const QString message
            = format == Qt::PlainText ? text : plainTextOf(ChatItemView::convertUrlMarkup(text));
        // Zero-width spaces (U+200B) are invisible places to break a line, so they may be added to
        // the text; with them removed it has to equal the message exactly.
        QCOMPARE(QString(shown).remove(QChar(0x200B)), message);
        // An emoji keeps its variation selector next to it.
        QVERIFY(!shown.contains(QString(QChar(0x200B)) + QChar(0xFE0F)));
    }

    void ownEchoInsideTheFolderIsShown()
    {
        // The folder path is expected to end in a slash, as the file name is appended directly.
        const QString path
            = writeImage(PathUtil::getClassAppDataChatImageDir() + QStringLiteral("echo.jpg"));
        ChatItemView view(picture(QString(), QStringLiteral("file:///") + path), nullptr);
        QCOMPARE(openedFile(view), path);
        // Read from the file at once, nothing fetched: the thumbnail, not the placeholder.
        QCOMPARE(content(view)->pixmap(Qt::ReturnByValue).width(), 50);
    }

    void localFileIsRefused_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("insideFolder");
        // The right folder does not help when the sender is somebody else; the last row is the
        // reverse, the right sender with a file outside the folder. Both conditions must hold.
        QTest::newRow("another member, inside the folder") << "s2" << true;
        QTest::newRow("another member, elsewhere") << "s2" << false;
        QTest::newRow("own echo outside the folder") << "" << false;
    }

    void localFileIsRefused()
    {
        QFETCH(QString, userId);
        QFETCH(bool, insideFolder);
        // Removed with its contents when the test function returns, once for each data row.
        QTemporaryDir elsewhere;
        const QString path = writeImage(
            (insideFolder ? PathUtil::getClassAppDataChatImageDir() : elsewhere.path() + '/')
            + QStringLiteral("secret.jpg"));
        // Refused as it comes, neither read nor fetched.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^chat: picture naming a local file "
                                                               "refused from")));
        // The warning announced above must come before the function ends: QTest fails a test whose
        // ignored message never arrives.
        ChatItemView view(picture(userId, QStringLiteral("file:///") + path), nullptr);
        QVERIFY(openedFile(view).isEmpty());
    }

    void parentFolderStepsAreRefused()
    {
        const QString folder = PathUtil::getClassAppDataChatImageDir();
        QTemporaryDir elsewhere;
        const QString path = writeImage(elsewhere.path() + QStringLiteral("/x.jpg"));
        // The text starts with the allowed folder but climbs out of it again, so comparing the
        // beginning of the unresolved path would accept it.
        const QString sneaky = folder + QStringLiteral("../../../../../../../..") + path;
        QVERIFY(!ChatItemView::isOwnEchoFile(sneaky));
        // A real file in the same folder passes, which shows that the refusal above is not simply
        // a refusal of everything.
        QVERIFY(ChatItemView::isOwnEchoFile(writeImage(folder + QStringLiteral("ok.jpg"))));
    }

    void otherMembersPictureIsDownloadedOnce()
    {
        // Declared before the views, so it is destroyed after them and outlives their requests.
        LocalHttpServer server;
        QVERIFY(server.start());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // 80x40 scaled to a width of 50 gives a height of 25, the number by which the thumbnail is
        // recognised below.
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(&buffer, "jpg");
        server.serve(QStringLiteral("/p/1.jpg"), bytes);
        const QString url = server.url(QStringLiteral("/p/1.jpg"));
        // A file kept from an earlier run would be shown without a download, and the count of one
        // request would fail.
        QFile::remove(ChatItemView::cachePath(url));

        ChatItemView first(picture(QStringLiteral("s2"), url), nullptr);
        // The placeholder until the picture has come, then the thumbnail.
        QVERIFY(content(first)->pixmap(Qt::ReturnByValue).height() != 25);
        // Keeps the event loop turning until the download has been handled or the time runs out; a
        // plain comparison here would still see the placeholder.
        QTRY_COMPARE(content(first)->pixmap(Qt::ReturnByValue).height(), 25);
        QCOMPARE(openedFile(first), QDir::fromNativeSeparators(ChatItemView::cachePath(url)));
        // The click opens the picture in its full size, not the 50x25 thumbnail.
        QCOMPARE(QImage(openedFile(first)).size(), QSize(80, 40));
        QCOMPARE(server.requests(QStringLiteral("/p/1.jpg")), 1);

        // The second row shows the kept picture at once, without asking again.
        ChatItemView again(picture(QStringLiteral("s3"), url), nullptr);
        // Compared without waiting, so the picture must be there once the row is built. The sender
        // differs from the first row's: the cache goes by address alone.
        QCOMPARE(content(again)->pixmap(Qt::ReturnByValue).height(), 25);
        QCOMPARE(server.requests(QStringLiteral("/p/1.jpg")), 1);
    }

    void cacheNameIsTheAddressDigest()
    {
        const QString path = ChatItemView::cachePath(QStringLiteral("https://h/a.jpg"));
        // The expected name is worked out here independently: the MD5 of the address as 32 hex
        // digits, then the extension. Changing the scheme would orphan the pictures already kept.
        QCOMPARE(QFileInfo(path).fileName(),
                 QString::fromLatin1(
                     QCryptographicHash::hash("https://h/a.jpg", QCryptographicHash::Md5).toHex())
                     + ".jpg");
    }

    void names_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        // The nickname "Li <b>" is put into rich text, so its brackets must arrive escaped while
        // the font tag around it stays markup. The role picks the colour.
        QTest::newRow("teacher") << 1 << "<font color=#EF9035>Li &lt;b&gt;</font>";
        QTest::newRow("student") << 2 << "<font color=#80FFFFFF>Li &lt;b&gt;</font>";
    }

    void names()
    {
        QFETCH(int, role);
        QFETCH(QString, name);
        ZRChatMsg msg = picture(QStringLiteral("u"), QStringLiteral("hello"));
        msg.type = ZRChatMsg::Text;
        msg.role = role;
        msg.nickName = QStringLiteral("Li <b>");
        ChatItemView view(msg, nullptr);
        // Any label of the row may carry the name; it is recognised by its exact text, not by its
        // object name.
        const auto labels = view.findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [&](QLabel *label) { return label->text() == name; }));
    }
};

QTEST_MAIN(TstChatItemView)
#include "tst_chatitemview.moc"
