/*
 * Places the main panel's widgets by their object names, most of them against the board. Each pass
 * first gives item 0, the board's container, the whole area and runs its inner layout, then reads
 * the board's new rectangle and places the other items from it. MainPanel sets m_board and the two
 * web page flags from outside and has to invalidate the layout after changing a flag.
 */
#include "Forms/ClassRoom/mainpanellayout.h"

#include "app/Controls/dpiutil.h"
#include "roomcore/datacenter.h"

#include <QWidget>

#include <glog/logging.h>

namespace {

// Distances of the student's buttons above the board's bottom edge.
constexpr int kTextButtonLift = 188;
// The three lifts are 88 apart, which stacks the text button over the pen and the pen over the
// hand-up button; all are multiplied by the DPI factor when used.
constexpr int kPenButtonLift = 100;
constexpr int kHandupButtonLift = 12;
constexpr int kStudentButtonIndent = 17;

} // namespace

MainPanelLayout::MainPanelLayout(QWidget *parent)
    : BaseLayout(parent)
{ }

MainPanelLayout::~MainPanelLayout() = default;

// The board's rectangle in the panel's coordinates.
QRect MainPanelLayout::boardRect() const
{
    // A widget's geometry is relative to its parent, so a board at (9, 9) in a container at (0,
    // 40) is at (9, 49) in the panel. mapTo() needs an ancestor, hence the check before it.
    QRect rect = m_board->geometry();
    QWidget *holder = m_board->parentWidget();
    if (holder && holder != parentWidget() && parentWidget()
        && parentWidget()->isAncestorOf(holder))
        rect.moveTopLeft(holder->mapTo(parentWidget(), rect.topLeft()));
    return rect;
}

void MainPanelLayout::setGeometry(const QRect &rect)
{
    if (m_items.isEmpty())
        return;
    QLayout::setGeometry(rect);
    const QRect c = rect.marginsRemoved(contentsMargins());
    m_items.at(0)->setGeometry(c);
    // The board must stand where the container's own layout puts it before anything is
    // placed against it, also while the panel is not yet shown.
    if (QWidget *container = m_items.at(0)->widget(); container && container->layout())
        container->layout()->setGeometry(container->rect());
    LOG(INFO) << "MainPanelLayout setGeometry rect left:" << c.left() << " top:" << c.top()
              << " right:" << c.right() << " bottom:" << c.bottom();

    const double s = DpiUtil::factor();
    const auto model = DataCenter::instance()->getClassroomModel();
    const bool beside = model ? model->seatsBesideBoard : true;
    // isVisibleTo() ignores whether the panel itself is shown yet, but is false while the
    // container is hidden for a full-panel web page.
    const bool boardShown = m_board && m_board->isVisibleTo(parentWidget());

    for (QLayoutItem *item : qAsConst(m_items)) {
        QWidget *widget = item->widget();
        // A widget without a name is passed over, and one with a name not tested below keeps the
        // geometry it has.
        if (!widget || widget->objectName().isEmpty())
            continue;
        const QString name = widget->objectName();
        const QSize hint = item->sizeHint();
        if (name == QLatin1String("pushWebModule")) {
            LOG(INFO) << "PushWebModule m_isAnimating:" << int(m_isAnimating)
                      << " m_isFullscreenWeb:" << int(m_isFullscreenWeb);
            // The slide animation sets the geometry itself during this time.
            if (m_isAnimating)
                continue;
            if (m_isFullscreenWeb) {
                item->setGeometry(c);
            } else if (m_board) {
                const QRect board = boardRect();
                item->setGeometry(board);
                LOG(INFO) << "PushWebModule setGeometry rect left:" << board.left()
                          << " top:" << board.top() << " right:" << board.right()
                          << " bottom:" << board.bottom();
            }
        } else if (name == QLatin1String("kStudentTextButton")
                   || name == QLatin1String("kStudentPenButton")
                   || name == QLatin1String("kHandupButton")) {
            if (!m_board)
                continue;
            const int lift = name == QLatin1String("kStudentTextButton") ? kTextButtonLift
                : name == QLatin1String("kStudentPenButton")             ? kPenButtonLift
                                                                         : kHandupButtonLift;
            // Built from the board's bottom left corner: with a bottom of 608, factor 1 and a hint
            // 40 high, the hand-up button gets bottom 596 and top 556. The bottom must be set
            // before the top, which is counted from it.
            QRect place = boardRect();
            place.setLeft(place.left() + int(kStudentButtonIndent * s));
            place.setBottom(place.bottom() - int(lift * s));
            place.setWidth(hint.width());
            place.setTop(place.bottom() - hint.height());
            item->setGeometry(place);
        } else if (name == QLatin1String("kToolbar")
                   || name == QLatin1String("kOpenToolbarButton")) {
            // With the board hidden, the bar is centred at the bottom of the whole panel instead.
            // It stands at the board's right only if the board shows and the seats are not beside
            // it.
            const QRect d = boardShown ? boardRect() : c;
            int left = d.left() + (d.width() - hint.width()) / 2;
            if (boardShown && !beside)
                left = d.right() - hint.width();
            double gap = 5 * s;
            if (name == QLatin1String("kOpenToolbarButton"))
                gap = (beside || !boardShown) ? 0 : 10 * s;
            // For an area ending at 599, a bar 50 high and factor 1, the top is 599 - 50 - 5 =
            // 544.
            const int top = int(d.bottom() - hint.height() - gap);
            item->setGeometry(QRect(left, top, hint.width(), hint.height()));
        } else if (name == QLatin1String("area_loading")) {
            item->setGeometry(c);
        }
    }
}
