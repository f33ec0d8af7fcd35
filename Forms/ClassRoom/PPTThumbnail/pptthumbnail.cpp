/*
 * Fills a collapsible column with slide thumbnails once their downloads are over. setPPTInfo
 * builds the column at once for a local deck; otherwise it queues the pictures that are not ready,
 * and when m_pending has run empty sigPPTImageDownloaded leads to initThumbnails. Item clicks
 * arrive in resetSelect and board changes in selectIndex, and both keep m_currentIndex and the
 * highlight in step. Slide numbers are 1-based throughout, except in sigThumbnailSelect, which is
 * 0-based.
 */
#include "Forms/ClassRoom/PPTThumbnail/pptthumbnail.h"

#include "Forms/ClassRoom/PPTThumbnail/thumbnailitem.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/datacenter.h"
#include "roomcore/pptinfo.h"
#include "utilcore/pathutil.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <glog/logging.h>

#include <algorithm>

namespace {

// The sum of the 80 px item height set in initThumbnails and the column's spacing of 5;
// selectIndex scrolls by it, so it must change with either.
constexpr int kItemStep = 85; // item height and spacing, 96-dpi px

// Gives a default PPTInfo when there is no classroom model, so the callers need no null check.
PPTInfo classDeck()
{
    const auto model = DataCenter::instance()->getClassroomModel();
    return model ? model->pptInfo : PPTInfo();
}

// The picture a downloaded slide is kept in.
QString downloadedFile(const PPTInfo &ppt, int n)
{
    // The resource id keeps the slides of different decks apart in one folder: resource 12, slide
    // 3 is "12_3.jpg". setPPTInfo downloads to this path and slideFile reads from it, so both must
    // go through here.
    return PathUtil::getClassAppDataPPTImageDir() + QString::number(ppt.resourceId)
        + QLatin1Char('_') + QString::number(n) + QStringLiteral(".jpg");
}

} // namespace

PPTThumbnail::PPTThumbnail(QWidget *parent)
    : QWidget(parent)
{
    const double f = DpiUtil::factor();
    setMinimumWidth(int(20 * f));
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);

    auto *mask = new QWidget(this);
    mask->setObjectName(QStringLiteral("mask"));
    mask->setFixedSize(int(165 * f), int(100 * f));
    mask->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_column = new QVBoxLayout(mask);
    m_column->setSizeConstraint(QLayout::SetMinAndMaxSize); // grows with its items
    m_column->setSpacing(int(5 * f));
    m_column->setContentsMargins(0, 10, 0, 10);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scroll_area"));
    m_scrollArea->setWidget(mask);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_scrollArea->hide();

    m_switch = new QPushButton(this);
    m_switch->setObjectName(QStringLiteral("btn_switch"));
    m_switch->setProperty("style", QStringLiteral("off"));
    m_switch->setFixedSize(int(17 * f), int(72 * f));
    m_switch->setCursor(Qt::PointingHandCursor);

    row->addWidget(m_scrollArea, 1);
    row->addWidget(m_switch, 2);

    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/widget/PPTThumbnail"))));
    connect(m_switch, &QPushButton::clicked, this, &PPTThumbnail::onSwitch);
    // The widget listens to its own signal, so the strip is built by the same route whether
    // pictures had to be downloaded or were all there.
    connect(this, &PPTThumbnail::sigPPTImageDownloaded, this, &PPTThumbnail::initThumbnails);
}

PPTThumbnail::~PPTThumbnail()
{
    // The download manager keeps pointers to the tasks until they finish.
    for (const auto &info : m_pending)
        DownloadManager::instance()->removeTask(info.get());
}

QString PPTThumbnail::slideFile(const PPTInfo &ppt, int n)
{
    if (!ppt.localDeck)
        return downloadedFile(ppt, n);
    // The deck's folder name comes with the room information from the class server; it
    // must name one folder below the decks, never a path out of it.
    if (!download::isSafeName(ppt.deckFolder))
        return QString();
    return PathUtil::getClassAppDataPptDir() + ppt.deckFolder + QStringLiteral("/thumbnail/")
        + QString::number(n) + QStringLiteral(".jpg");
}

QString PPTThumbnail::slideUrl(const QString &imageUrlPre, int n)
{
    QString url = imageUrlPre;
    // The prefix may come with or without the closing slash: "a/b" and "a/b/" both give
    // "a/b/3.jpg" for slide 3.
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url + QString::number(n) + QStringLiteral(".jpg");
}

void PPTThumbnail::onSwitch()
{
    const bool wasVisible = m_scrollArea->isVisible();
    m_scrollArea->setVisible(!wasVisible);
    m_switch->setProperty("style", wasVisible ? QStringLiteral("off") : QStringLiteral("on"));
    // Qt does not match style sheet selectors again when a dynamic property changes; setting the
    // style anew makes it do so.
    m_switch->setStyle(QApplication::style());
}

// Starts a round of downloads or, for a local deck, builds the strip straight away. Tasks still in
// m_pending from an earlier call stay there, so the strip waits for them too.
void PPTThumbnail::setPPTInfo(int pptTotal, const QString &imageUrlPre)
{
    LOG(INFO) << "setPPTInfo imageUrlPre:" << imageUrlPre.toStdString() << " pptTotal:" << pptTotal;
    const PPTInfo ppt = classDeck();
    if (ppt.localDeck) {
        initThumbnails(pptTotal);
        return;
    }
    DownloadManager *downloads = DownloadManager::instance();
    // One handler for every round: a second one would look at a task the first has just
    // finished with and deleted.  The strip fills for the deck it was told of last.
    m_announcedTotal = pptTotal;
    if (!m_listening) {
        connect(downloads, &DownloadManager::sigTaskFinished, this, &PPTThumbnail::onTaskFinished);
        m_listening = true;
    }
    for (int n = 1; n <= pptTotal; ++n) {
        auto info = std::make_unique<download::DownloadInfo>();
        info->url = slideUrl(imageUrlPre, n);
        info->file = downloadedFile(ppt, n);
        info->name = QString::number(ppt.resourceId) + QLatin1Char('_') + QString::number(n)
            + QStringLiteral(".jpg");
        // A picture that is ready needs no task; its DownloadInfo ends with this pass of the loop.
        if (downloads->isMaterialReady(info.get()))
            continue;
        // The manager gets the bare pointer while m_pending owns the object. Moving the unique_ptr
        // leaves the object at its address, so that pointer stays good and onTaskFinished can
        // compare by it.
        downloads->addTask(info.get());
        m_pending.push_back(std::move(info));
    }
    // With nothing pending no task will finish to trigger the signal, so it is sent here.
    if (m_pending.empty())
        emit sigPPTImageDownloaded(pptTotal);
}

void PPTThumbnail::onTaskFinished(download::DownloadInfo *info, download::TaskResult result)
{
    LOG(INFO) << "DownloadInfo url:" << info->url.toStdString() << " result:" << int(result);
    // The manager's signal also reports tasks that are not this strip's, so the task is looked up
    // by its address.
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [info](const auto &pending) { return pending.get() == info; });
    if (it == m_pending.end())
        return; // another part of the program's download, or this strip's earlier round
    // Erasing destroys the DownloadInfo, so info must not be used below this line.
    m_pending.erase(it); // a failed picture leaves an empty thumbnail
    if (m_pending.empty())
        emit sigPPTImageDownloaded(m_announcedTotal);
}

void PPTThumbnail::initThumbnails(int pptTotal)
{
    LOG(INFO) << "initThumbnails pptTotal:" << pptTotal;
    const PPTInfo ppt = classDeck();
    // Checked once up front: slideFile would return an empty path for each slide, and the strip
    // would fill with blank items.
    if (ppt.localDeck && !download::isSafeName(ppt.deckFolder)) {
        LOG(ERROR) << "slide deck folder refused, it is not one folder name: \""
                   << ppt.deckFolder.toStdString() << "\"; no thumbnails";
        return;
    }
    const double f = DpiUtil::factor();
    for (int n = 1; n <= pptTotal; ++n) {
        auto *item = new ThumbnailItem(n, slideFile(ppt, n));
        m_items.push_back(item);
        item->setFixedSize(int(165 * f), int(80 * f));
        m_column->addWidget(item);
        // Slide 1 starts highlighted, in line with m_currentIndex starting at 1. It is set
        // silently, so building the strip asks the board for no slide.
        if (n == 1)
            item->setSelected(true, true);
        connect(item, &ThumbnailItem::sigSelected, this, &PPTThumbnail::resetSelect);
    }
    show();
    m_filled = true;
}

// Works as the slot of an item's sigSelected, since sender() is what tells which item was clicked;
// called directly, it finds no sender and returns.
void PPTThumbnail::resetSelect()
{
    auto *selected = qobject_cast<ThumbnailItem *>(sender());
    if (!selected)
        return;
    m_currentIndex = selected->index();
    // The signal counts from 0: a click on slide 3 sends 2.
    emit sigThumbnailSelect(m_currentIndex - 1);
    LOG(INFO) << "PPTThumbnail resetSelect index: " << m_currentIndex;
    for (ThumbnailItem *item : m_items) {
        if (item != selected && item->isSelected())
            item->setSelected(false, true);
    }
}

void PPTThumbnail::selectIndex(int index)
{
    // After a click resetSelect has already stored the index, so the board's answer with the same
    // slide ends here and does not scroll the column.
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    const double f = DpiUtil::factor();
    for (ThumbnailItem *item : m_items) {
        if (item->index() == index) {
            // Silent, so a slide change that came from the board is not sent back to it as a
            // click.
            item->setSelected(true, true);
            // Puts the item near the top of the view: slide 4 at factor 1 gives 4 * 85 - 85 - 10 =
            // 245. Slide 1 gives -10, which the scroll bar limits to its minimum.
            m_scrollArea->verticalScrollBar()->setValue(
                int((index * kItemStep - kItemStep) * f - 10));
        } else if (item->isSelected()) {
            item->setSelected(false, true);
        }
    }
}
