/*
 * Shows the class's questions as a grid of numbered pictures and reports the clicked row. Each
 * question first gets a painted placeholder, then its thumbnail is requested, and the reply
 * replaces the icon of the same row. The row number ties everything together: it is the index in
 * the model's question list, the place in the list widget and the value of sigItemClick. The list
 * is filled once, during construction, so the model should be loaded before then.
 */
#include "Forms/ClassRoom/interactiveplainwidget.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/zrnetworkmanager.h"

#include <QFileInfo>
#include <QListWidget>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTextOption>
#include <QUrl>
#include <QVBoxLayout>

#include <glog/logging.h>

namespace {

constexpr int kIconSide = 200;

} // namespace

InteractivePlainWidget::InteractivePlainWidget(QWidget *parent)
    : QWidget(parent)
{
    initItems();
}

void InteractivePlainWidget::initItems()
{
    setObjectName(QStringLiteral("InteractivePlainWidget"));
    resize(px(476), px(606));
    m_layout = named(new QVBoxLayout(this), "verticalLayout_2");
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_list = named(new QListWidget(this), "list");
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setProperty("showDropIndicator", false);
    m_list->setDragEnabled(false);
    m_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_list->setDefaultDropAction(Qt::IgnoreAction);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(kIconSide, kIconSide));
    // Each cell is 16 pixels wider and 50 taller than the icon, which leaves room for the title
    // below it.
    m_list->setGridSize(QSize(216, 250));
    m_list->setViewMode(QListView::IconMode);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    m_layout->addWidget(m_list);
    setStyleSheet(scaleStyleSheet(QStringLiteral("QListView{background:#1E1A33;color:#ffffff;}")));

    const auto model = DataCenter::instance()->getClassroomModel();
    // Without a model the list simply stays empty.
    const QVector<ClassroomModel::QuestionItem> questions
        = model ? model->questionList : QVector<ClassroomModel::QuestionItem>();
    QFont font(QStringLiteral("Arial"));
    // Point sizes are whole numbers, so the fraction is cut off: a factor of 1.5 gives 12, 1.2
    // gives 9.
    font.setPointSize(int(8 * DpiUtil::factor()));
    for (int i = 0; i < questions.size(); ++i) {
        const ClassroomModel::QuestionItem &question = questions.at(i);
        // The caption counts from 1 while rows count from 0: the first question reads "1." and its
        // title, but a click on it emits 0.
        auto *item
            = new QListWidgetItem(QString::number(i + 1) + QLatin1Char('.') + question.title);
        item->setIcon(QIcon(placeholderIcon(question.placeholder)));
        item->setFont(font);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_list->addItem(item);
        // The item must be in the list before this call, since the reply looks it up by row.
        downloadThumbnail(i, question.thumbnailUrl);
    }
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { emit sigItemClick(m_list->row(item)); });
    m_list->setViewMode(QListView::IconMode);
    m_list->setDragEnabled(false);
}

QPixmap InteractivePlainWidget::placeholderIcon(const QString &text)
{
    QPixmap pixmap(kIconSide, kIconSide);
    pixmap.fill(QColor(QStringLiteral("#ECC67C")));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(QStringLiteral("#AC5959")));
    QFont font(QStringLiteral("Arial"));
    font.setWeight(QFont::Bold);
    font.setPointSize(int(20 * DpiUtil::factor()));
    painter.setFont(font);
    QTextOption option(Qt::AlignCenter);
    // Breaks between words where it can and inside a word where it must, so a long unbroken text
    // still wraps within the square.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(QRectF(pixmap.rect()), text, option);
    return pixmap;
}

void InteractivePlainWidget::downloadThumbnail(int row, const QString &url)
{
    if (url.isEmpty())
        return;
    const QString fileName = QFileInfo(QUrl(url).path()).fileName();
    LOG(INFO) << "download image :" << fileName.toStdString() << "," << url.toStdString();
    const QUrl address(url);
    // Anything but http or https is logged and not requested, which leaves the placeholder
    // showing. An address with no scheme ends here too.
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")) {
        LOG(ERROR) << "load image faild:" << fileName.toStdString() << "," << url.toStdString();
        return;
    }
    // The reply can arrive after the widget is destroyed. The QPointer then reads null and the
    // handler returns before it touches the list; the other captures are copies for the same
    // reason.
    QPointer<InteractivePlainWidget> self(this);
    ZRNetworkManager::instance()->get(
        QNetworkRequest(address), [self, row, fileName, url](QNetworkReply *reply) {
            if (!self)
                return;
            // The item is looked up on arrival instead of being held as a pointer across the
            // request; a row that no longer exists gives null. On that or a network error the icon
            // is left alone.
            QListWidgetItem *item = self->m_list->item(row);
            if (reply->error() != QNetworkReply::NoError || !item) {
                LOG(ERROR) << "load image faild:" << fileName.toStdString() << ","
                           << url.toStdString();
                return;
            }
            QPixmap image;
            if (!image.loadFromData(reply->readAll()))
                LOG(ERROR) << "null image faild:" << fileName.toStdString() << ","
                           << url.toStdString();
            item->setIcon(QIcon(image));
        });
}
