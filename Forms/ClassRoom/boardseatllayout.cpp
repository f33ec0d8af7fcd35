/*
 * Divides the given rectangle between item 0, the board, and item 1, the seats, then sets the
 * later items around them. Each call of setGeometry reads the room model and the user's role
 * afresh, takes the seats' size hint off the space and fits the board into the rest. The two named
 * buttons come last because they are aligned to the board's final rectangle.
 */
#include "Forms/ClassRoom/boardseatllayout.h"

#include "roomcore/datacenter.h"
#include "roomcore/usermanager.h"

#include <QWidget>

namespace {

constexpr int kTeacherChrome = 30; // the board's own strip above the picture
constexpr int kBottomReserve = 15;

bool isHiddenItem(QLayoutItem *item)
{
    // Asks isHidden rather than isVisible: a child of a window not yet shown is not hidden, so the
    // first layout already keeps its room.
    return !item || !item->widget() || item->widget()->isHidden();
}

} // namespace

BoardSeatlLayout::BoardSeatlLayout(QWidget *parent)
    : BaseLayout(parent)
{ }

BoardSeatlLayout::~BoardSeatlLayout() = default;

void BoardSeatlLayout::setGeometry(const QRect &rect)
{
    if (m_items.isEmpty())
        return;
    QLayout::setGeometry(rect);
    const QRect c = rect.marginsRemoved(contentsMargins());
    const int sp = spacing();
    const int count = m_items.size();

    const auto model = DataCenter::instance()->getClassroomModel();
    const bool beside = model ? model->seatsBesideBoard : true;
    const bool teacher = UserManager::isTeacherRole();
    int ratioW = model ? model->boardAspectWidth : 16;
    int ratioH = model ? model->boardAspectHeight : 9;
    // The ratio's two numbers are divisors further down, so a zero or negative one from the model
    // also falls back to 16:9.
    if (m_screenMode || ratioW <= 0 || ratioH <= 0) {
        ratioW = 16;
        ratioH = 9;
    }

    QRect r0;
    QRect r1;
    if (count >= 2) {
        QSize s(-1, -1);
        QSize p(-1, -1);
        QSize total(0, 0);
        QLayoutItem *seats = m_items.at(1);
        const bool seatsShown = !isHiddenItem(seats);
        if (seatsShown) {
            s = beside ? QSize(seats->sizeHint().width(), c.height())
                       : QSize(c.width(), seats->sizeHint().height());
            total += s;
        }
        // The extra item sits at index 2 beside the board, but at 3 when the seats are above,
        // where index 2 is the chat column's slot.
        int availH = c.height();
        int extra = 2;
        if (!beside) {
            availH -= s.height();
            extra = 3;
        }
        if (extra < count && !isHiddenItem(m_items.at(extra)))
            p = QSize(m_items.at(extra)->sizeHint().width(), availH);

        // The board widget's own margins are not part of the picture: they come off before the
        // ratio is applied and are added back to the result.
        int cw = 0;
        int ch = 0;
        QWidget *board = m_items.at(0)->widget();
        if (board && board->layout()) {
            const QMargins m = board->layout()->contentsMargins();
            cw = m.left() + m.right();
            ch = m.top() + m.bottom();
        }
        if (teacher)
            ch += kTeacherChrome;

        // The teacher's chat column sits to the right of the board whatever follows it in
        // the list, so its width is always kept free.
        const bool chatColumn = teacher && !beside && count >= 3;
        const int chatW = chatColumn ? m_items.at(2)->sizeHint().width() : 0;
        QSize avail;
        if (beside) {
            avail = QSize(c.width() - cw - s.width(), c.height() - ch - kBottomReserve);
        } else {
            avail = QSize(c.width() - cw - chatW, c.height() - ch - s.height() - kBottomReserve);
        }

        // Whichever side runs out first sets the size. At 16:9, 1000 x 500 is limited by its
        // height and gives 888 x 500, while 800 x 500 is limited by its width and gives 800 x 450.
        QSize b;
        if (qint64(avail.width()) * ratioH < qint64(avail.height()) * ratioW)
            b = QSize(avail.width(), int(double(avail.width()) * ratioH / ratioW));
        else
            b = QSize(int(double(avail.height()) * ratioW / ratioH), avail.height());
        b += QSize(cw, ch);

        if (beside) {
            // Board and seats are centred as one group: in a width of 1000, a 700 board, 200 seats
            // and spacing 10 make 910, so the board starts at 45 and the seats at 744 + 10 = 754.
            total.rwidth() += b.width() + sp;
            r0 = QRect((rect.width() - total.width()) / 2, (rect.height() - b.height()) / 2,
                       b.width(), b.height());
            m_items.at(0)->setGeometry(r0);
            if (seatsShown) {
                r1 = QRect(r0.right() + sp, c.top(), s.width(), s.height());
                seats->setGeometry(r1);
            }
            if (count == 3)
                m_items.at(2)->setGeometry(QRect(rect.topLeft(), p));
        } else {
            total.rheight() += b.height() + sp;
            if (seatsShown) {
                r1 = QRect((rect.width() - total.width()) / 2, c.top(), s.width(), s.height());
                seats->setGeometry(r1);
            }
            if (chatColumn)
                m_items.at(2)->setGeometry(
                    QRect(rect.width() - chatW, r1.bottom(), chatW, b.height()));
            // The chat width comes off before halving, which centres the board in the space left
            // of the chat column.
            r0 = QRect((rect.width() - chatW - b.width()) / 2, r1.bottom(), b.width(), b.height());
            m_items.at(0)->setGeometry(r0);
            if (count == 4)
                m_items.at(3)->setGeometry(QRect(QPoint(rect.left(), r1.bottom()), p));
        }
    }

    for (int i = 2; i < count; ++i) {
        QLayoutItem *item = m_items.at(i);
        QWidget *widget = item->widget();
        if (!widget || widget->objectName().isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const int top = r0.top() + (r0.height() - hint.height()) / 2;
        if (widget->objectName() == QLatin1String("kPushWebButton")) {
            item->setGeometry(QRect(r0.left(), top, hint.width(), hint.height()));
        } else if (widget->objectName() == QLatin1String("kShowHideSeatingButton")) {
            // An empty r1 means the seats are hidden, and the button then moves from the board's
            // right edge to that of the whole area.
            const QRect reference = r1.isEmpty() ? rect : r0;
            item->setGeometry(
                QRect(reference.right() - hint.width() + 1, top, hint.width(), hint.height()));
        }
    }
}
