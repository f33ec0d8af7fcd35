/*
 * A text editor for chat input that takes typed or pasted text and one picture at a time. A
 * picture from a screenshot, the clipboard or a dropped file goes through insertImage, which saves
 * it as a JPEG and puts a thumbnail into the document. imagePath and textSegments then read the
 * content back by walking the document's fragments. Each text change runs limitLength, which cuts
 * whatever passes kMaxLength.
 */
#include "Dialogs/ChatDialog/chatinputeditor.h"

#include "utilcore/pathutil.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

namespace {
const QString kImageName = QStringLiteral("image");
constexpr int kLargeImageBytes = 5242880;
} // namespace

ChatInputEditor::ChatInputEditor(QWidget *parent)
    : QTextEdit(parent)
{
    connect(this, &QTextEdit::textChanged, this, &ChatInputEditor::limitLength);
}

// The document decides whether there is a picture: m_imagePath keeps its value after the user
// deletes the thumbnail, so it counts only while an image fragment is found. An empty result is
// what lets the insert paths accept a new picture.
QString ChatInputEditor::imagePath() const
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat() && format.toImageFormat().name() == kImageName) {
                qDebug().noquote() << "Found image with name" << kImageName;
                return m_imagePath;
            }
        }
    }
    return QString();
}

// Text "ab", picture, "cd" gives "ab" and "cd"; a picture at the end gives an empty second
// segment. A picture alone passes the trimmed() test, as its object character is no space, and
// gives one empty segment. Blank text gives an empty list.
QStringList ChatInputEditor::textSegments() const
{
    const QString text = toPlainText();
    if (text.trimmed().isEmpty())
        return {};
    // The picture is one object character in the plain text; the segments leave it out.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat())
                continue;
            const int at = it.fragment().position();
            if (at == 0)
                return { text.mid(1) };
            return { text.left(at), text.mid(at + 1) };
        }
    }
    return { text };
}

QString ChatInputEditor::newImagePath()
{
    const QString folder = PathUtil::getClassAppDataChatImageDir();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    QString path = QStringLiteral("%1%2.jpg").arg(folder, stamp);
    // Pictures made within the same second get _1, _2 and so on, so no earlier file is
    // overwritten.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1%2_%3.jpg").arg(folder, stamp).arg(n);
    return path;
}

bool ChatInputEditor::insertImage(const QUrl &name, const QImage &image)
{
    if (!m_imageEnabled || image.isNull())
        return false;
    const QString path = newImagePath();
    // The size compared is that of the uncompressed pixels. At 4 bytes a pixel, 1280x1024 is
    // exactly 5242880 and keeps quality 100; 1920x1080 is 8294400 and gets 50.
    const int quality = image.sizeInBytes() > kLargeImageBytes ? 50 : 100;
    // Saving comes before the document is touched, so a failure leaves the text and m_imagePath as
    // they were.
    if (!image.save(path, "jpg", quality)) {
        qWarning().noquote() << "chat: picture not saved to" << path;
        emit sigImageNotSaved();
        return false;
    }
    m_imagePath = path;
    const QImage thumbnail = image.scaled(100, 100, Qt::KeepAspectRatio, Qt::FastTransformation);
    document()->addResource(QTextDocument::ImageResource, name, thumbnail);
    QTextImageFormat format;
    // The callers build the resource's name from kImageName too; the two must match for the
    // thumbnail to be drawn, and imagePath() searches for the same name.
    format.setName(kImageName);
    textCursor().insertImage(format);
    return true;
}

void ChatInputEditor::setTextTop(int px)
{
    setViewportMargins(0, qMax(px, 0), 0, 0);
}

void ChatInputEditor::onSnapPixmap(const QPixmap &pixmap)
{
    if (imagePath().isEmpty())
        insertImage(QUrl(kImageName), pixmap.toImage());
}

bool ChatInputEditor::canInsertFromMimeData(const QMimeData *source) const
{
    if (source->hasImage() || source->hasUrls())
        return true;
    return QTextEdit::canInsertFromMimeData(source);
}

void ChatInputEditor::insertFromMimeData(const QMimeData *source)
{
    // Image data is tested first because a copied picture often brings a link or text along, which
    // would otherwise be pasted instead.
    if (source->hasImage()) {
        if (imagePath().isEmpty())
            insertImage(QUrl(kImageName), qvariant_cast<QImage>(source->imageData()));
        return;
    }
    if (source->hasUrls()) {
        if (!imagePath().isEmpty())
            return;
        const QList<QByteArray> formats = QImageReader::supportedImageFormats();
        for (const QUrl &url : source->urls()) {
            const QString file = url.toLocalFile();
            if (file.isEmpty())
                continue;
            // Lower case matches the format list, so "photo.JPG" is accepted as jpg. The first
            // file that fits ends the loop, even if it can't be read: insertImage refuses the null
            // image.
            const QByteArray suffix = QFileInfo(file).suffix().toLower().toLatin1();
            if (!formats.contains(suffix))
                continue;
            insertImage(QUrl(kImageName), QImage(file));
            return;
        }
        return;
    }
    if (source->hasText()) {
        // Pasting as plain text drops the source's fonts, colours and embedded markup.
        insertPlainText(source->text());
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

void ChatInputEditor::limitLength()
{
    if (toPlainText().size() <= kMaxLength)
        return;
    const int position = textCursor().position();
    // An emoji is two UTF-16 units: one cut in half would send a broken character.
    const int keep
        = toPlainText().at(kMaxLength - 1).isHighSurrogate() ? kMaxLength - 1 : kMaxLength;
    // Cut with a cursor: the text is never read back as markup and a picture inside the
    // limit stays.
    QTextCursor cut(document());
    cut.setPosition(keep);
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // This fires textChanged and enters limitLength again, where the length test returns at once.
    cut.removeSelectedText();
    QTextCursor cursor = textCursor();
    // The old position may lie in the part just removed, so it is held to the new end.
    cursor.setPosition(qMin(position, keep));
    setTextCursor(cursor);
    emit sigTextCut();
}
