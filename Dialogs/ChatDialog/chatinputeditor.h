#pragma once

#include <QImage>
#include <QStringList>
#include <QTextEdit>
#include <QUrl>

// The text box of a chat page: at most 200 characters and at most one picture (pasted,
// dropped or taken with the screenshot tool).  A picture is saved at once as a JPEG file
// under a name of its own in the chat picture folder and shown as a small thumbnail; one
// that cannot be saved is not taken.
class ChatInputEditor : public QTextEdit
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 200;

    explicit ChatInputEditor(QWidget *parent = nullptr);

    void setImageEnabled(bool enabled) { m_imageEnabled = enabled; }
    // The saved file of the picture in the box, or empty when there is none.
    QString imagePath() const;
    // The text before and after the picture (or the whole text); empty for blank input.
    QStringList textSegments() const;
    // false when nothing was inserted (pictures off, a null image, or the file could not
    // be saved).
    bool insertImage(const QUrl &name, const QImage &image);
    // The text, and the placeholder, begin that many pixels below the box's top edge: what
    // stands over that edge stays clear of them.
    void setTextTop(int px);

public slots:
    void onSnapPixmap(const QPixmap &pixmap);

signals:
    void sigImageNotSaved();
    // Text beyond kMaxLength was left out.
    void sigTextCut();

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void limitLength();
    // A name in the chat picture folder that no file has yet.
    static QString newImagePath();

    QString m_imagePath;
    bool m_imageEnabled = true;
};
