#include "Dialogs/ChatDialog/chatitemview.h"

#include "app/Controls/formhelpers.h"
#include "roomcore/chatmanager.h"
#include "roomcore/chatwire.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/usermanager.h"
#include "utilcore/pathutil.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kRowWidth = 300; // 96-dpi pixels
constexpr int kSideMargin = 10; // pixels as they are
const QString kPlaceholder = QStringLiteral(":/chat/res/default/chat/chat_no_image.png");
const QString kLocalPrefix = QStringLiteral("file:///");

QPixmap thumbnail(const QPixmap &pixmap)
{
    return pixmap.scaled(px(50), px(50), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// A link to url that shows the text given.
QString link(const QString &url, const QString &shown)
{
    return QStringLiteral("<a style=\"color: #6F9ED0;\"  href=\"") + url.toHtmlEscaped()
        + QStringLiteral("\">") + shown.toHtmlEscaped() + QStringLiteral("</a>");
}

QString asIs(const QString &text)
{
    return text;
}

// A run longer than this without a line break of its own (a long word, a long address)
// may break between any two of its characters; shorter runs stay as they are.
constexpr int kLongRun = 24;
const QChar kZeroWidthSpace(0x200B);

// The text with a zero-width space between the characters (not inside one: an emoji with
// its variation selector stays whole) of each long run, so that a word wider than the
// message does not run out of sight.
QString wrappable(const QString &text)
{
    QString result;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    int start = 0;
    while (start < text.size()) {
        int end = lines.toNextBoundary();
        if (end < 0)
            end = text.size();
        const QString run = text.mid(start, end - start);
        if (run.size() <= kLongRun) {
            result += run;
        } else {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run);
            int from = 0;
            for (int to = characters.toNextBoundary(); to > 0;
                 from = to, to = characters.toNextBoundary()) {
                if (from > 0)
                    result += kZeroWidthSpace;
                result += run.midRef(from, to - from);
            }
        }
        start = end;
    }
    return result;
}

} // namespace

ChatItemView::ChatItemView(const ZRChatMsg &message, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
{
    const bool teacherClient = UserManager::isTeacherRole();
    m_container = new QWidget(this);
    m_container->setFixedWidth(px(kRowWidth));
    // The row's lines fit inside its side margins: at the row's own width they ran past
    // its right edge, which cut off the end of every wrapped line.
    const int lineWidth = px(kRowWidth) - 2 * kSideMargin;
    auto *containerLayout = new QVBoxLayout(m_container);
    containerLayout->setSpacing(1);
    containerLayout->setContentsMargins(0, 0, 0, 0);

    auto *inner = new QWidget(m_container);
    inner->setObjectName(QStringLiteral("widget"));
    inner->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->setObjectName(QStringLiteral("verticalLayout"));
    innerLayout->setSpacing(1);
    innerLayout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);

    m_nameLabel = new QLabel(inner);
    m_nameLabel->setFixedHeight(px(30));
    m_nameLabel->setTextFormat(Qt::RichText);
    innerLayout->addWidget(m_nameLabel);

    if (message.role == ZRChatMsg::Notice) {
        m_nameText = QStringLiteral("<font color=#4CFFFFFF>") + message.content.toHtmlEscaped()
            + QStringLiteral("</font>");
        m_nameLabel->setText(m_nameText);
        m_nameLabel->setAlignment(Qt::AlignCenter);
        m_nameLabel->setFixedWidth(lineWidth);
    } else {
        m_nameLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        QString displayName = message.nickName;
        if (teacherClient) {
            const User user = MemberManagerBase::current()->getUser(message.userId);
            if (!user.nickname.isEmpty())
                displayName = user.nickname;
            m_nameLabel->installEventFilter(this);
        }
        if (message.role == ZRChatMsg::FromTeacher) {
            m_nameText = QStringLiteral("<font color=#EF9035>") + message.nickName.toHtmlEscaped()
                + QStringLiteral("</font>");
        } else if (message.role == ZRChatMsg::FromStudent) {
            m_nameText = QStringLiteral("<font color=#80FFFFFF>") + displayName.toHtmlEscaped()
                + QStringLiteral("</font>");
        }
        m_nameLabel->setText(m_nameText);

        m_contentLabel = new QLabel(inner);
        m_contentLabel->setObjectName(QStringLiteral("content"));
        m_contentLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_contentLabel->setFixedWidth(lineWidth);
        m_contentLabel->setTextInteractionFlags(
            Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        m_contentLabel->installEventFilter(this);
        if (message.type == ZRChatMsg::Image) {
            m_contentLabel->setPixmap(thumbnail(QPixmap(kPlaceholder)));
            m_contentLabel->setAlignment(Qt::AlignLeft);
            if (message.content.startsWith(kLocalPrefix)) {
                const QString path = QDir::cleanPath(QUrl(message.content).toLocalFile());
                if (message.userId.isEmpty() && isOwnEchoFile(path)) {
                    m_localImagePath = path;
                    updateLocalImage();
                } else {
                    qWarning().noquote()
                        << "chat: picture naming a local file refused from" << message.userId;
                }
            } else if (ChatWire::isPictureAddress(message.content)) {
                downloadImage(message.content);
            } else {
                qWarning().noquote() << "chat: picture without an http(s) address refused";
            }
        } else if (message.type == ZRChatMsg::Text) {
            // Shown as it came unless it holds a link; either way a word wider than the
            // message wraps inside itself.
            const bool linked = convertUrlMarkup(message.content) != message.content;
            m_contentLabel->setTextFormat(linked ? Qt::RichText : Qt::PlainText);
            m_contentLabel->setText(markUp(message.content, wrappable));
            m_contentLabel->setWordWrap(true);
            m_contentLabel->setAlignment(Qt::AlignLeft);
            m_contentLabel->setOpenExternalLinks(false);
            connect(m_contentLabel, &QLabel::linkActivated, this, &ChatItemView::openLink);
            m_contentLabel->setMargin(4);
        }
        innerLayout->addWidget(m_contentLabel);
    }

    containerLayout->addWidget(inner);
    m_container->setStyleSheet(
        scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/ChatItemView"))));
    m_container->adjustSize();
    setFixedSize(m_container->sizeHint());
}

ChatItemView::~ChatItemView()
{
    releaseDownload();
    if (m_overrideCursor)
        QApplication::restoreOverrideCursor();
}

QString ChatItemView::convertUrlMarkup(const QString &text)
{
    return markUp(text, asIs);
}

QString ChatItemView::markUp(const QString &text, QString (*visible)(const QString &))
{
    if (text.isEmpty())
        return text;
    static const QRegularExpression markup(QStringLiteral("\\[url\\](.*?)\\[/url\\]"));
    QString result;
    int from = 0;
    bool linked = false;
    QRegularExpressionMatchIterator it = markup.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += visible(text.mid(from, match.capturedStart() - from)).toHtmlEscaped();
        const QString url = match.captured(1);
        if (isOpenableLink(url)) {
            result += link(url, visible(url));
            linked = true;
        } else {
            result += visible(match.captured(0)).toHtmlEscaped();
        }
        from = match.capturedEnd();
    }
    if (!linked)
        return visible(text);
    return result + visible(text.mid(from)).toHtmlEscaped();
}

bool ChatItemView::isOpenableLink(const QString &link)
{
    return ChatWire::isPictureAddress(link);
}

QString ChatItemView::cachePath(const QString &url)
{
    const QByteArray digest
        = QCryptographicHash::hash(url.toLocal8Bit(), QCryptographicHash::Md5).toHex();
    return PathUtil::getClassAppDataChatImageDir() + QString::fromLatin1(digest)
        + QStringLiteral(".jpg");
}

bool ChatItemView::isOwnEchoFile(const QString &localPath)
{
    const QString folder = QDir(PathUtil::getClassAppDataChatImageDir()).canonicalPath();
    const QString file = QFileInfo(localPath).canonicalFilePath();
    return !folder.isEmpty() && !file.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

void ChatItemView::setSendFailed()
{
    m_nameLabel->setText(m_nameText + QStringLiteral(" <font color=#EB4D3D>")
                         + tr("send failed").toHtmlEscaped() + QStringLiteral("</font>"));
}

void ChatItemView::downloadImage(const QString &url)
{
    const QString localPath = cachePath(url);
    m_download = std::make_unique<download::DownloadInfo>();
    m_download->url = url;
    m_download->name = QFileInfo(localPath).fileName();
    m_download->file = localPath;
    m_localImagePath = QDir::fromNativeSeparators(localPath);
    DownloadManager *downloads = DownloadManager::instance();
    if (downloads->isMaterialReady(m_download.get())) {
        m_download.reset();
        updateLocalImage();
        return;
    }
    connect(downloads, &DownloadManager::sigTaskFinished, this, &ChatItemView::onDownloadFinished);
    downloads->addTask(m_download.get());
    m_downloading = true;
}

void ChatItemView::onDownloadFinished(download::DownloadInfo *info, download::TaskResult result)
{
    if (!m_download || info != m_download.get())
        return;
    qInfo().noquote() << "DownloadInfo url:" << info->url << " result:" << result;
    m_downloading = false;
    disconnect(DownloadManager::instance(), nullptr, this, nullptr);
    m_download.reset();
    if (result == download::Success)
        updateLocalImage();
}

void ChatItemView::releaseDownload()
{
    if (m_download && m_downloading)
        DownloadManager::instance()->removeTask(m_download.get());
    m_download.reset();
}

void ChatItemView::updateLocalImage()
{
    qInfo().noquote() << "update local image :" << m_localImagePath;
    m_contentLabel->setPixmap(thumbnail(QPixmap(m_localImagePath)));
}

void ChatItemView::openLink(const QString &link)
{
    if (!isOpenableLink(link)) {
        qWarning().noquote() << "chat: link not opened:" << link;
        return;
    }
    QDesktopServices::openUrl(QUrl(link));
}

void ChatItemView::showNameMenu()
{
    if (!UserManager::isTeacherRole() || m_message.userId.isEmpty()
        || m_message.role == ZRChatMsg::FromTeacher || m_message.role == ZRChatMsg::Notice)
        return;
    ChatManager *chat = ChatManager::instance();
    const bool muted = chat->isUserMuted(m_message.userId);
    QMenu menu(this);
    menu.setStyleSheet(QStringLiteral(
        "QMenu {background-color: #1E1A33;border: 1px solid #707070;}QMenu::item {padding: 2px "
        "2px 2px 2px;color:#ffffff;font-size:12px;}QMenu::item:selected {background-color: "
        "#272142;}"));
    QAction *action = menu.addAction(muted ? tr("unmute student") : tr("mute student"));
    if (menu.exec(QCursor::pos()) != action)
        return;
    if (muted)
        chat->unmuteStudent(m_message.userId);
    else
        chat->muteStudent(m_message.userId);
}

bool ChatItemView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nameLabel && event->type() == QEvent::ContextMenu) {
        showNameMenu();
        return QWidget::eventFilter(watched, event);
    }
    if (!m_contentLabel || watched != m_contentLabel)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        if (!m_overrideCursor) {
            QApplication::setOverrideCursor(Qt::PointingHandCursor);
            m_overrideCursor = true;
        }
        break;
    case QEvent::Leave:
        if (m_overrideCursor) {
            QApplication::restoreOverrideCursor();
            m_overrideCursor = false;
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_message.type == ZRChatMsg::Image && mouse->button() == Qt::LeftButton) {
            if (!m_localImagePath.isEmpty())
                emit sigOpenImage(m_localImagePath);
        } else if (m_message.type == ZRChatMsg::Image && mouse->button() == Qt::RightButton) {
            QMenu menu(this);
            QAction *copy = menu.addAction(tr("Copy Image"));
            if (menu.exec(mouse->globalPos()) == copy)
                QApplication::clipboard()->setPixmap(QPixmap(m_localImagePath));
        } else if (m_message.type == ZRChatMsg::Text && mouse->button() == Qt::LeftButton) {
            emit sigSelectText();
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
