/*
 * Shows a downloaded PDF one page at a time. init() sets the document and starts the download; its
 * end, or a copy already there, leads to opened(), which hands the file to the controller and
 * calls loadPage(). From then on the teacher's buttons change m_currentPage and loadPage() passes
 * it to PdfManager, while a student's page changes come from StudentPdfManager's signals.
 * m_downloaded gates the drawing: it is set once the document is open and cleared when init()
 * takes another one.
 */
#include "Forms/Board/Module/Pdf/pdfmodule.h"

#include "Canvas/canvasview.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "app/Util/commonhelper.h"
#include "roomcore/pdfmanager.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/studentpdfmanager.h"
#include "utilcore/pathutil.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <glog/logging.h>

namespace {

// The navigator is opaque: the page under it may be any colour.
const char *const kNavigatorStyle
    = "#LiteNavigator{background:#3A3F4F;border-radius:8px;}"
      "QPushButton{color:#ffffff;background:transparent;border:none;font-size:18px;}"
      "QPushButton:hover{background:rgba(255,255,255,0.12);}"
      "QPushButton:disabled{color:rgba(255,255,255,0.35);}"
      "QLabel{color:#ffffff;font-size:13px;}";
const char *const kNoticeStyle
    = "#pdf_loading,#pdf_failure_text{color:#3A3F4F;font-size:16px;}"
      "#pdf_retry{color:#ffffff;background:#3E7BFA;border:none;border-radius:4px;"
      "font-size:14px;padding:4px 16px;}";
// The page buttons rest this long after a turn, so a page is not turned twice at once.
constexpr int kTurnRestMs = 300;
// A student scrolls to the teacher's place once the page is laid out.
constexpr int kFollowScrollMs = 100;

// Starts disabled, since no page can be turned until followPageBounds() finds a document open.
QPushButton *pageButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = named(new QPushButton(text, parent), name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(px(40));
    button->setEnabled(false);
    return button;
}

} // namespace

PdfModule::PdfModule(QWidget *parent)
    : QWidget(parent)
    , m_controller(PdfCanvasController::instance())
{
    setObjectName(QStringLiteral("PdfModule"));
    setStyleSheet(scaleStyleSheet(QString::fromLatin1(kNoticeStyle)));
    m_controller->canvasView(this, QStringLiteral("pdf"));

    m_navigator = named(new QWidget(this), "LiteNavigator");
    m_navigator->setAttribute(Qt::WA_StyledBackground);
    m_navigator->setStyleSheet(scaleStyleSheet(QString::fromLatin1(kNavigatorStyle)));
    auto *row = new QHBoxLayout(m_navigator);
    row->setContentsMargins(px(1), px(1), px(1), px(1));
    row->setSpacing(0);
    m_previous = pageButton(m_navigator, "previous", QStringLiteral("\u2039"));
    m_label = named(new QLabel(QStringLiteral("0/0"), m_navigator), "label");
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumWidth(px(60));
    m_next = pageButton(m_navigator, "next", QStringLiteral("\u203A"));
    row->addWidget(m_previous);
    row->addWidget(m_label);
    row->addWidget(m_next);
    m_navigator->setFixedHeight(px(34));
    m_navigator->hide();
    connect(m_previous, &QPushButton::clicked, this, &PdfModule::onPrevious);
    connect(m_next, &QPushButton::clicked, this, &PdfModule::onNext);

    m_loading = named(new QLabel(tr("loading the document..."), this), "pdf_loading");
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->hide();

    m_failure = named(new QWidget(this), "pdf_failure");
    auto *column = new QVBoxLayout(m_failure);
    m_failureText = named(new QLabel(m_failure), "pdf_failure_text");
    m_failureText->setAlignment(Qt::AlignCenter);
    auto *retry = named(new QPushButton(tr("retry"), m_failure), "pdf_retry");
    column->addWidget(m_failureText);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    m_failure->hide();
    connect(retry, &QPushButton::clicked, this, [this] {
        m_failure->hide();
        startDownload();
    });

    m_boundsTimer = new QTimer(this);
    m_boundsTimer->setSingleShot(true);
    connect(m_boundsTimer, &QTimer::timeout, this, &PdfModule::followPageBounds);
    connect(DownloadManager::instance(), &DownloadManager::sigTaskFinished, this,
            &PdfModule::onDownloaded);
}

PdfModule::~PdfModule()
{
    // The manager knows the task by the address of m_download, so it is withdrawn before that
    // member is destroyed.
    DownloadManager::instance()->removeTask(&m_download);
    // The document and its drawing go with the page; the next page opens them again.
    m_controller->release();
}

bool PdfModule::isTeacher() const
{
    return RoomManagerBase::isTeacherRole();
}

QString PdfModule::localFileName(const QString &url)
{
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex());
    // The address's own name, when it is a plain one, helps whoever looks into the folder;
    // the digest keeps two documents of the same name apart.
    const QString name = PdfCanvasController::getPdfImageName(QUrl(url).path());
    // For a name lesson.pdf the result is 32 hex digits, an underscore and lesson.pdf. With the
    // limit of 100 it has at most 133 characters; a name that is refused or longer leaves just the
    // digest and .pdf.
    if (download::isSafeName(name) && name.size() <= 100)
        return digest + QLatin1Char('_') + name;
    return digest + QStringLiteral(".pdf");
}

void PdfModule::init(const QString &name, const QString &path, int pageIndex)
{
    if (path == m_info.url && !path.isEmpty()) {
        m_info.name = name;
        // While the download is still running the page number is only kept; opened() shows it
        // later.
        m_currentPage = pageIndex;
        if (m_downloaded)
            loadPage();
        return;
    }
    LOG(INFO) << "pdf document:" << path.toStdString() << " page:" << pageIndex;
    // The old task is withdrawn before startDownload() fills m_download anew for the next address.
    DownloadManager::instance()->removeTask(&m_download);
    m_controller->closeDocument();
    m_downloaded = false;
    m_pageCount = 0;
    m_info = { name, path, pageIndex };
    m_currentPage = pageIndex;
    m_navigator->hide();
    followPageBounds();
    m_failure->hide();
    startDownload();
}

void PdfModule::startDownload()
{
    // A refused address never reaches the download manager; the retry button leads back to the
    // same check.
    if (!isWebAddress(m_info.url)) {
        LOG(WARNING) << "pdf address refused:" << m_info.url.toStdString();
        showFailure(tr("this document cannot be opened"));
        return;
    }
    m_loading->show();
    m_loading->raise();
    const QString file = PathUtil::getClassAppDataPdfDir() + localFileName(m_info.url);
    m_download = { m_info.url, localFileName(m_info.url), file, false };
    DownloadManager *downloads = DownloadManager::instance();
    // A file that is ready is opened within this call, without waiting for sigTaskFinished.
    if (downloads->isMaterialReady(&m_download)) {
        opened(file);
        return;
    }
    downloads->addTask(&m_download);
}

void PdfModule::onDownloaded(download::DownloadInfo *info, download::TaskResult result)
{
    // The signal comes from the shared manager, so the tasks of others are told apart by the
    // address of their record.
    if (info != &m_download)
        return;
    if (result != download::Success) {
        LOG(WARNING) << "pdf download failed:" << m_info.url.toStdString() << " result:" << result;
        showFailure(tr("the document could not be downloaded"));
        return;
    }
    opened(info->file);
}

void PdfModule::opened(const QString &localPath)
{
    m_loading->hide();
    if (!m_controller->setPdfInfo(m_info, localPath)) {
        // What was kept is no document: the next try fetches it again.
        QFile::remove(localPath);
        showFailure(tr("the document could not be opened"));
        return;
    }
    // Page count and flag are set before loadPage(), which returns early without them.
    m_pageCount = m_controller->pageCount();
    m_downloaded = true;
    m_controller->setRenderRect(rect());
    loadPage();
    m_controller->startSync();
    if (isTeacher()) {
        m_navigator->show();
        m_navigator->raise();
        followPageBounds();
        return;
    }
    // opened() runs again for a new document, and a second connection would handle each change
    // twice.
    if (!m_studentWired) {
        m_studentWired = true;
        StudentPdfManager *pdf = StudentPdfManager::instance();
        connect(pdf, &PdfManagerBase::pageIndexChanged, this,
                &PdfModule::onPageIndexChangedAsStudent);
        connect(pdf, &PdfManagerBase::offsetChanged, this, &PdfModule::onOffSetChangedAsStudent);
    }
    // The offset is read when the timer fires, so it is the latest one the manager holds; with
    // this as context the call is dropped if the page is gone by then.
    QTimer::singleShot(kFollowScrollMs, this, [this] {
        m_controller->scrollToOffset(StudentPdfManager::instance()->scrollOffset());
    });
}

void PdfModule::showFailure(const QString &text)
{
    m_loading->hide();
    m_failureText->setText(text);
    m_failure->show();
    m_failure->raise();
    // The new text changes the size hint, so the panel is centred again.
    layoutParts();
}

void PdfModule::loadPage()
{
    if (m_currentPage == -1)
        return;
    if (!m_downloaded) {
        LOG(INFO) << "pdf is downloading... can't load page.";
        return;
    }
    // The index counts from 0: with 10 pages, 9 is the last one shown and 10 is ignored. The label
    // adds one, so index 2 reads 3/10.
    if (m_currentPage >= m_pageCount)
        return;
    m_controller->loadPage(m_currentPage);
    if (!isTeacher())
        return;
    m_label->setText(QStringLiteral("%1/%2").arg(m_currentPage + 1).arg(m_pageCount));
    // Both buttons rest until the timer calls followPageBounds(), which enables those that still
    // have a page to go to.
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
    m_boundsTimer->start(kTurnRestMs);
    PdfManager::instance()->setPageIndex(m_currentPage);
}

void PdfModule::followPageBounds()
{
    // Of 5 pages, index 0 leaves just the next button enabled and index 4 just the previous one; a
    // single page leaves both disabled.
    m_previous->setEnabled(m_downloaded && m_currentPage > 0);
    m_next->setEnabled(m_downloaded && m_currentPage < m_pageCount - 1);
}

void PdfModule::onPrevious(bool)
{
    if (m_currentPage <= 0)
        return;
    m_currentPage -= 1;
    loadPage();
}

void PdfModule::onNext(bool)
{
    // With no document open m_pageCount is 0, so even the initial index -1 meets the limit of -1
    // and returns.
    if (m_currentPage >= m_pageCount - 1)
        return;
    m_currentPage += 1;
    loadPage();
}

void PdfModule::onPageIndexChangedAsStudent(int pageIndex)
{
    // Kept even while another document is downloading: loadPage() then returns early, and opened()
    // draws this page.
    m_currentPage = pageIndex;
    loadPage();
}

void PdfModule::onOffSetChangedAsStudent(double offset)
{
    m_controller->scrollToOffset(offset);
}

void PdfModule::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
    // A change of height alone ends here; for a new width the controller gets the rect before the
    // image is asked for again.
    if (event->size().width() == event->oldSize().width())
        return;
    m_controller->setRenderRect(rect());
    if (m_downloaded)
        m_controller->downloadImage(m_currentPage);
}

void PdfModule::layoutParts()
{
    if (CanvasView *canvas = m_controller->view())
        canvas->setGeometry(rect());
    // Bottom left, as the slides' navigator: the teacher's tool bar keeps the middle.
    const QSize navigator = m_navigator->sizeHint();
    // The height is fixed, so it is taken from the widget, while the width follows the size hint
    // of its row. With px(16) = 16 and px(34) = 34, a page 600 high puts the top at 550.
    m_navigator->setGeometry(px(16), height() - m_navigator->height() - px(16), navigator.width(),
                             m_navigator->height());
    m_loading->setGeometry(rect());
    const QSize failure = m_failure->sizeHint();
    // Half of what is left over on each axis: a panel 200 wide on a page 800 wide starts at x 300.
    m_failure->setGeometry((width() - failure.width()) / 2, (height() - failure.height()) / 2,
                           failure.width(), failure.height());
}
