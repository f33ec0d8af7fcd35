#pragma once

#include "roomcore/downloadmanager.h"
#include "roomcore/zrchatmsg.h"

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;

// One row of a chat page: the sender's name above the text (links clickable) or a small
// picture, or a centred notice line of the client's own.  A picture of another member is
// fetched into the chat picture folder; only the local echo of one's own picture, kept in
// that folder, is read from a local file.
class ChatItemView : public QWidget
{
    Q_OBJECT
public:
    ChatItemView(const ZRChatMsg &message, QWidget *parent);
    ~ChatItemView() override;

    // The text as rich text with "[url]address[/url]" turned into links; the whole text is
    // escaped and only http and https addresses become links.  A text without a link
    // comes back unchanged (and is then shown as plain text).
    static QString convertUrlMarkup(const QString &text);
    // Links a reader may open in the browser: http and https only.
    static bool isOpenableLink(const QString &link);
    // The cache file of a picture address in the chat picture folder.
    static QString cachePath(const QString &url);
    // A "file:///" address of one's own echo names a file inside the chat picture folder.
    static bool isOwnEchoFile(const QString &localPath);

    // The own picture could not be sent: the name line says so.
    void setSendFailed();

signals:
    void sigOpenImage(const QString &filePath);
    void sigSelectText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // convertUrlMarkup, with each piece of text that is shown (around and inside the links)
    // passed through visible first.
    static QString markUp(const QString &text, QString (*visible)(const QString &));

    void downloadImage(const QString &url);
    void onDownloadFinished(download::DownloadInfo *info, download::TaskResult result);
    void updateLocalImage();
    void showNameMenu();
    void openLink(const QString &link);
    void releaseDownload();

    QWidget *m_container = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_contentLabel = nullptr;
    ZRChatMsg m_message;
    QString m_nameText;
    QString m_localImagePath;
    bool m_downloading = false;
    bool m_overrideCursor = false;
    std::unique_ptr<download::DownloadInfo> m_download;
};
