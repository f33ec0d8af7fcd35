// The chat input: the segments around its one picture, the 200-character limit (and its
// notice), pictures saved under names of their own (and not taken when they cannot be
// saved), and what a paste or a drop inserts.

#include "Dialogs/ChatDialog/chatinputeditor.h"
#include "Dialogs/ChatDialog/emojiitemwidget.h"
#include "Dialogs/ChatDialog/emojimenu.h"
#include "app/Controls/dpiutil.h"
#include "utilcore/pathutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

namespace {

QImage redImage()
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// Text, then a picture where "|" stands, then text.
void fill(ChatInputEditor &editor, const QString &layout)
{
    // The bar's position splits the layout: in "before|after" it is 6, so left(6) is typed, the
    // picture goes in, and mid(7) follows. A layout without a bar is text only.
    const int bar = layout.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        editor.insertPlainText(layout);
        return;
    }
    editor.insertPlainText(layout.left(bar));
    // A failed check here leaves this helper only. The calling test goes on with what has been
    // inserted so far.
    QVERIFY(editor.insertImage(QUrl(QStringLiteral("image")), redImage()));
    editor.insertPlainText(layout.mid(bar + 1));
}

// insertFromMimeData() is protected in QTextEdit. Making it public lets the tests hand over data
// as a paste or a drop would, without touching the clipboard.
class PasteEditor : public ChatInputEditor
{
public:
    using ChatInputEditor::insertFromMimeData;
};

} // namespace

class TstChatInputEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }

    void segments_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("segments");
        QTest::newRow("text") << "hello" << QStringList { "hello" };
        // Text of nothing but white space gives no segment at all, the same as an empty input.
        QTest::newRow("blank") << " \n\t " << QStringList {};
        QTest::newRow("empty") << "" << QStringList {};
        QTest::newRow("picture first") << "|after" << QStringList { "after" };
        QTest::newRow("around a picture") << "before|after" << QStringList { "before", "after" };
        // An empty part before the picture is left out, but the part after it is kept even when
        // empty. So "|" gives one empty segment, and "ab|" gives "ab" and an empty one.
        QTest::newRow("picture alone") << "|" << QStringList { "" };
        QTest::newRow("picture last") << "ab|" << QStringList { "ab", "" };
    }

    void segments()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, segments);
        ChatInputEditor editor;
        fill(editor, layout);
        QCOMPARE(editor.textSegments(), segments);
        // The path is set exactly when the layout holds a picture.
        QCOMPARE(editor.imagePath().isEmpty(), !layout.contains(QLatin1Char('|')));
    }

    void lengthIsLimited()
    {
        ChatInputEditor editor;
        QSignalSpy cut(&editor, &ChatInputEditor::sigTextCut);
        editor.insertPlainText(QString(200, QLatin1Char('a')));
        // Exactly 200 characters still fit, so nothing is reported yet.
        QCOMPARE(cut.size(), 0);
        editor.insertPlainText(QString(50, QLatin1Char('a')));
        // One insertion gives one notice, however many of its characters were cut.
        QCOMPARE(cut.size(), 1);
        QCOMPARE(editor.toPlainText(), QString(200, QLatin1Char('a')));
        QCOMPARE(editor.textCursor().position(), 200);

        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(10);
        editor.setTextCursor(cursor);
        // Inserting into a full text cuts at the end, not at the cursor: the 5 characters go in at
        // position 10, the last 5 drop off, and the cursor stands at 10 + 5 = 15. The tag stays as
        // typed.
        editor.insertPlainText(QStringLiteral("<b>XY"));
        QCOMPARE(editor.toPlainText().size(), 200);
        QVERIFY(editor.toPlainText().startsWith(QStringLiteral("aaaaaaaaaa<b>XYaaa")));
        QCOMPARE(editor.textCursor().position(), 15);
    }

    void limitKeepsAnEmojiWhole()
    {
        ChatInputEditor editor;
        QSignalSpy cut(&editor, &ChatInputEditor::sigTextCut);
        editor.insertPlainText(QString(199, QLatin1Char('a')));
        // This emoji takes two UTF-16 units, so 199 + 2 = 201 passes the limit. Cutting at 200
        // would keep half of the pair, so the whole emoji is left out.
        editor.insertPlainText(QStringLiteral("\U0001F600"));
        QCOMPARE(cut.size(), 1);
        QCOMPARE(editor.toPlainText(), QString(199, QLatin1Char('a')));
        QCOMPARE(editor.textCursor().position(), 199);
    }

    void limitKeepsAPictureInside()
    {
        ChatInputEditor editor;
        fill(editor, QStringLiteral("ab|"));
        editor.insertPlainText(QString(250, QLatin1Char('c')));
        // The picture counts as one character: 2 for "ab", 1 for the picture and 197 of the 250
        // letters make 200. The cut is at the end, so the picture survives.
        QCOMPARE(editor.toPlainText().size(), 200);
        QVERIFY(!editor.imagePath().isEmpty());
    }

    void picturesGetNamesOfTheirOwn()
    {
        ChatInputEditor first;
        ChatInputEditor second;
        // Both editors get the same resource name, so the difference between the two paths cannot
        // come from the caller.
        QVERIFY(first.insertImage(QUrl(QStringLiteral("image")), redImage()));
        QVERIFY(second.insertImage(QUrl(QStringLiteral("image")), redImage()));
        QVERIFY(first.imagePath() != second.imagePath());
        QVERIFY(QFileInfo(first.imagePath()).isFile());
        QVERIFY(QFileInfo(second.imagePath()).isFile());
        QVERIFY(first.imagePath().startsWith(PathUtil::getClassAppDataChatImageDir()));
    }

    void unsavedPictureIsNotTaken()
    {
        const QString folder = PathUtil::getClassAppDataChatImageDir();
        QVERIFY(QDir(folder).removeRecursively());
        // cleanPath() removes the trailing slash, so that the folder's path can be opened as a
        // file.
        QFile blocker(QDir::cleanPath(folder));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        ChatInputEditor editor;
        QSignalSpy failed(&editor, &ChatInputEditor::sigImageNotSaved);
        QVERIFY(!editor.insertImage(QUrl(QStringLiteral("image")), redImage()));
        QCOMPARE(failed.size(), 1);
        QVERIFY(editor.imagePath().isEmpty());
        // A picture alone would give one empty segment, so an empty list shows that nothing of it
        // was left in the text.
        QVERIFY(editor.textSegments().isEmpty());
        // Puts the folder back, since later tests save their pictures there.
        QVERIFY(QFile::remove(QDir::cleanPath(folder)));
        QDir().mkpath(folder);
    }

    void paste_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("imageEnabled");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("text");
        QTest::newRow("image") << "image" << true << true << "";
        QTest::newRow("image on the question page") << "image" << false << false << "";
        // The upper-case suffix must be recognised as a picture too.
        QTest::newRow("capital suffix file") << "JPG file" << true << true << "";
        QTest::newRow("file on the question page") << "JPG file" << false << false << "";
        // Neither the file's name nor its contents go into the text.
        QTest::newRow("text file") << "txt file" << true << false << "";
        QTest::newRow("rich text as plain") << "html" << true << false << "<b>x</b>";
    }

    void paste()
    {
        QFETCH(QString, kind);
        QFETCH(bool, imageEnabled);
        QFETCH(bool, picture);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QMimeData data;
        if (kind == QLatin1String("image")) {
            data.setImageData(redImage());
        } else if (kind == QLatin1String("JPG file")) {
            const QString path = dir.path() + QStringLiteral("/PHOTO.JPG");
            QVERIFY(redImage().save(path, "jpg"));
            data.setUrls({ QUrl::fromLocalFile(path) });
        } else if (kind == QLatin1String("txt file")) {
            const QString path = dir.path() + QStringLiteral("/notes.txt");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("hello");
            file.close();
            data.setUrls({ QUrl::fromLocalFile(path) });
        } else {
            // Both formats carry the same string. The editor must insert the plain one, so the
            // tags remain visible as characters.
            data.setHtml(QStringLiteral("<b>x</b>"));
            data.setText(QStringLiteral("<b>x</b>"));
        }
        PasteEditor editor;
        editor.setImageEnabled(imageEnabled);
        editor.insertFromMimeData(&data);
        QCOMPARE(!editor.imagePath().isEmpty(), picture);
        // An accepted picture leaves its own character in the plain text, so the text is compared
        // only when none was taken.
        if (!picture)
            QCOMPARE(editor.toPlainText(), text);
    }

    void secondPictureIsDropped()
    {
        PasteEditor editor;
        QVERIFY(editor.insertImage(QUrl(QStringLiteral("image")), redImage()));
        const QString first = editor.imagePath();
        QMimeData data;
        data.setImageData(redImage());
        // A second picture is offered in two ways, by paste and by onSnapPixmap(), and both must
        // leave the first in place.
        editor.insertFromMimeData(&data);
        editor.onSnapPixmap(QPixmap::fromImage(redImage()));
        QCOMPARE(editor.imagePath(), first);
        // A single character, the first picture's, is all the document holds.
        QCOMPARE(editor.toPlainText().size(), 1);
    }

    void emojiCells()
    {
        EmojiMenu menu;
        // What each cell types, in grid order (two rows of five), and what it shows.
        QSignalSpy typed(&menu, &EmojiMenu::emojiClicked);
        const QList<EmojiItemWidget *> cells = menu.findChildren<EmojiItemWidget *>();
        QStringList emojis;
        for (EmojiItemWidget *cell : cells) {
            QTest::mouseClick(cell, Qt::LeftButton);
            // Each click must emit exactly once, so the last recorded signal belongs to this cell.
            QCOMPARE(typed.size(), emojis.size() + 1);
            emojis << typed.last().first().toString();
            QCOMPARE(cell->text(), emojis.last());
        }
        QCOMPARE(emojis.size(), 10);
        QCOMPARE(emojis.at(0), QString::fromUtf8("\xF0\x9F\x98\x80"));
        // With rows of five counted from 0, index 6 is the second cell of the second row, and 9 is
        // the last cell.
        QCOMPARE(emojis.at(6), QString::fromUtf8("\xF0\x9F\x96\x90\xEF\xB8\x8F"));
        QCOMPARE(emojis.at(9), QString::fromUtf8("\xF0\x9F\xA7\xA1"));
    }
};

QTEST_MAIN(TstChatInputEditor)
#include "tst_chatinputeditor.moc"
