/*
 * Stacks notices as rows in a layout and gives each row its own expiry timer. addNotify builds and
 * measures a row, and insertItem counts its height, appends it and starts the timer. Rows leave
 * through removeItem, whether their time is up, the list is too tall or the user acknowledges
 * them. The layout holds the order, m_itemTimers owns the timers, and m_contentHeight is a running
 * height in 96-dpi px that insertions and removals adjust.
 */
#include "Dialogs/TeacherNotifyDialog/teachernotifydialog.h"

#include "Dialogs/TeacherNotifyDialog/teachernotifyitem.h"
#include "app/Global/windownames.h"
#include "roomcore/servertime.h"
#include "roomcore/teachernotifymanager.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <glog/logging.h>

#include <limits>

namespace {

// The sum of the frame's fixed parts: top margin 12, spacing 16, button row 26 and bottom margin
// 16 make 70. Change it together with those values in the constructor.
constexpr int kFrameHeight = 70; // around the rows, 96-dpi px
constexpr int kRowSpacing = 18;
constexpr int kBottomGap = 60; // kept free above the parent's bottom

QWidget *minimumHeightWidget(QWidget *parent, const char *name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return widget;
}

} // namespace

TeacherNotifyDialog::TeacherNotifyDialog(QWidget *parent)
    : TDialog(parent, true)
{
    setObjectName(WindowName::TeacherNotifyDialog);
    setWindowTitle(QStringLiteral("Form"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_contentHeight = kFrameHeight;

    auto *root = new QVBoxLayout(this);
    root->setObjectName(QStringLiteral("verticalLayout_2"));
    root->setSpacing(0);
    root->setContentsMargins(0, 0, 0, 0);
    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    root->addWidget(widget);
    auto *column = new QVBoxLayout(widget);
    column->setObjectName(QStringLiteral("verticalLayout_3"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    QWidget *frame = minimumHeightWidget(widget, "frame");
    frame->setAttribute(Qt::WA_StyledBackground);
    column->addWidget(frame);
    // Takes the height the frame does not need, so the frame stays at the top of a dialog as tall
    // as its parent.
    column->addItem(new QSpacerItem(20, 5000, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout"));
    frameLayout->setSpacing(scaled(16));
    frameLayout->setContentsMargins(scaled(15), scaled(12), scaled(15), scaled(16));

    m_top = minimumHeightWidget(frame, "top");
    auto *topLayout = new QHBoxLayout(m_top);
    topLayout->setObjectName(QStringLiteral("horizontalLayout"));
    topLayout->setSpacing(0);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_message = new QVBoxLayout;
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setSpacing(scaled(kRowSpacing));
    topLayout->addLayout(m_message);

    QWidget *bottom = minimumHeightWidget(frame, "bottom");
    bottom->setFixedHeight(scaled(26));
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    bottomLayout->setSpacing(0);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    m_btnGet = new QPushButton(tr("get"), bottom);
    m_btnGet->setObjectName(QStringLiteral("btnGet"));
    m_btnGet->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_btnGet->setAutoFillBackground(false);
    bottomLayout->addWidget(m_btnGet);

    frameLayout->addWidget(m_top);
    frameLayout->addWidget(bottom);

    const int parentHeight = parent ? parent->height() : 0;
    // The parent's height is in real pixels and is brought back to 96-dpi ones for scaling: at a
    // factor of 1.5, 900 becomes 600.
    setScaledFixedSize(255, int(parentHeight / DpiUtil::factor()));
    setScaledQss(QStringLiteral(":/qss/TeacherNotiflyDialog"));
    connect(m_btnGet, &QPushButton::clicked, this, &TeacherNotifyDialog::onGetMessage);
}

TeacherNotifyDialog::~TeacherNotifyDialog() = default;

bool TeacherNotifyDialog::hittstTitlebar(const QPoint &pos)
{
    Q_UNUSED(pos)
    return false;
}

QList<TeacherNotifyItem *> TeacherNotifyDialog::items() const
{
    QList<TeacherNotifyItem *> rows;
    for (int i = 0; i < m_message->count(); ++i) {
        if (auto *row = qobject_cast<TeacherNotifyItem *>(m_message->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

// insertItem appends, so index 0 is the oldest row. Null means an empty list, which ends the loop
// in onGetMessage.
TeacherNotifyItem *TeacherNotifyDialog::firstItem() const
{
    if (m_message->count() == 0)
        return nullptr;
    return qobject_cast<TeacherNotifyItem *>(m_message->itemAt(0)->widget());
}

void TeacherNotifyDialog::addNotify(const QString &msgId, qint64 timeMs, const QString &msg)
{
    const qint64 nowMs = ServerTime::instance()->getNowTime();
    auto *row = new TeacherNotifyItem(m_top);
    // Must come before insertItem, which uses the itemHeight measured here.
    row->setMessage(msg);
    row->msgId = msgId;
    // What is left of the three minutes: a notice stamped 50 s ago gets 130000 ms, one stamped 200
    // s ago gets -20000, which insertItem raises to 0.
    row->lifetime = timeMs + kLifetimeMs - nowMs;
    insertItem(row);
}

void TeacherNotifyDialog::insertItem(TeacherNotifyItem *item)
{
    // Runs before the row joins the layout, so the new row cannot be picked as the oldest and
    // dropped; a single notice too tall for the limit is still shown.
    adjustContentHeight(item->itemHeight, true);
    m_message->addWidget(item);
    auto timer = std::make_unique<QTimer>();
    connect(timer.get(), &QTimer::timeout, this, &TeacherNotifyDialog::onItemTimeout);
    // A notice already past its time expires on the next turn of the event loop instead
    // of never; one too far ahead stays as long as a timer can wait.
    const qint64 intervalMs = qBound<qint64>(0, item->lifetime, std::numeric_limits<int>::max());
    if (intervalMs != item->lifetime)
        LOG(INFO) << "notice " << item->msgId.toStdString() << " lifetime " << item->lifetime
                  << " ms, timer " << intervalMs << " ms";
    timer->start(int(intervalMs));
    m_itemTimers[item] = std::move(timer);
}

void TeacherNotifyDialog::adjustContentHeight(int height, bool adding)
{
    const double s = DpiUtil::factor();
    // The same height and factor give the same rounded value, so a removal takes off what the
    // insertion added for the row itself.
    int d = int(height / s);
    // The row in question is not in the layout at this point, so a count of 1 or more means it has
    // a neighbour and a gap. Rows of 20 and 40 give 70 + 20 + 58 = 148; removing the first then
    // takes off 38 and leaves 110.
    if (m_message->count() >= 1)
        d += kRowSpacing;
    m_contentHeight += adding ? d : -d;

    QWidget *owner = parentWidget();
    if (!owner)
        return;
    // The owner's bottom edge on the screen less the gap: at factor 1 a bottom at 800 gives 740,
    // so a dialog at y 100 has room for 640.
    const int limit = owner->mapToGlobal(QPoint(0, owner->height())).y() - int(kBottomGap * s);
    if (m_contentHeight * s + y() > limit) {
        if (TeacherNotifyItem *oldest = firstItem())
            removeItem(oldest); // adjusts again: drops rows until the content fits
    }
}

void TeacherNotifyDialog::removeItem(TeacherNotifyItem *item)
{
    // Destroys the row's timer, so no timeout can come for a row that is gone.
    m_itemTimers.erase(item);
    m_message->removeWidget(item);
    adjustContentHeight(item->itemHeight, false);
    // Last, because the row deletes itself on closing and its height is read above.
    item->close();
}

void TeacherNotifyDialog::onGetMessage(bool checked)
{
    Q_UNUSED(checked)
    while (TeacherNotifyItem *row = firstItem()) {
        // Receipts are sent from here alone, so rows that expired or were dropped for space get
        // none.
        TeacherNotifyManager::instance()->notifyReceiptAdd(row->msgId);
        removeItem(row);
    }
    close();
}

void TeacherNotifyDialog::onItemTimeout()
{
    for (auto it = m_itemTimers.begin(); it != m_itemTimers.end(); ++it) {
        if (it->second.get() == sender()) {
            removeItem(it->first);
            // removeItem has erased the entry the iterator points to, so the loop must not go on.
            break;
        }
    }
    if (m_message->count() == 0)
        close();
}
