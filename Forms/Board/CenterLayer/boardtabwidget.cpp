/*
 * Keeps the board's pages as tabs and translates between Qt's tab indexes, which shift as tabs
 * come and go, and the page ids that callers use. The id lives in the tab data, and idAt() is the
 * one place that reads it. Qt's index signals enter through changeTabPage(), closeTabPageRequest()
 * and clickTabBar() and leave as signals carrying ids. Each tab's icon and title are drawn by a
 * small widget set as its left button. Adding, removing and resizing end in layoutAddButton(),
 * which fits the bar and the teacher's row to the width.
 */
#include "Forms/Board/CenterLayer/boardtabwidget.h"

#include "Forms/Board/pagewidget.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/usermanager.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

// Object name by which renameTab() and tabTitle() find the title label again inside a tab's left
// widget.
const char kTitleLabel[] = "tabTitle";
const int kTitleWidth = 135;

struct TabKind
{
    const char *icon;
    bool closable;
};

// The kinds of page that get a tab; false when the id is none of them.
bool tabKind(int id, TabKind *kind)
{
    const QString folder = QStringLiteral(":/board/res/default/board/tab/");
    static const char whiteboard[] = "whiteboard.png";
    static const char pdf[] = "pdf.png";
    static const char video[] = "video.png";
    // Ids from 100 up are an open range of closable whiteboards; below that, only the listed ids
    // get a tab.
    if (id >= 100) {
        *kind = { whiteboard, true };
        return true;
    }
    switch (id) {
    case 10:
    case 11:
    case 17: // the practice pages stay for the lesson
        *kind = { whiteboard, false };
        return true;
    case 12:
    case 13:
    case 14:
    case 16:
        *kind = { pdf, true };
        return true;
    case 15:
        *kind = { video, true };
        return true;
    default:
        return false;
    }
}

void showTitle(QLabel *label, const QString &title)
{
    // The label holds only what fits in kTitleWidth, so the whole title is kept in a property for
    // tabTitle(). The tooltip is rich text: escaping keeps a title such as "a<b" literal, and the
    // pre style keeps its spaces.
    label->setText(label->fontMetrics().elidedText(title, Qt::ElideRight, kTitleWidth));
    label->setToolTip(QStringLiteral("<p style='white-space:pre'>") + title.toHtmlEscaped());
    label->setProperty("fullTitle", title);
}

} // namespace

BoardTabWidget::BoardTabWidget(PageWidget *parent)
    : QTabWidget(parent)
{
    if (UserManager::isTeacherRole()) {
        m_addButton = new QPushButton(this);
        m_addButton->setObjectName(QStringLiteral("btn_add"));
        m_addButton->resize(30, 30);
        connect(m_addButton, &QPushButton::clicked, this, [this] {
            qInfo() << "add btn clicked";
            emit sigAddNewTab();
        });
        m_row = new QWidget(this);
        m_row->setObjectName(QStringLiteral("tabRow"));
        m_row->setAttribute(Qt::WA_StyledBackground);
        m_row->lower();
        // Lets eventFilter() follow changes of the bar that come without a resize of this widget.
        tabBar()->installEventFilter(this);
    }
    connect(this, &QTabWidget::currentChanged, this, &BoardTabWidget::changeTabPage);
    connect(this, &QTabWidget::tabCloseRequested, this, &BoardTabWidget::closeTabPageRequest);
    connect(this, &QTabWidget::tabBarClicked, this, &BoardTabWidget::clickTabBar);
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/BoardTabWidget"))));
}

int BoardTabWidget::idAt(int index) const
{
    return tabBar()->tabData(index).toInt();
}

void BoardTabWidget::addPage(int id, QWidget *page, const QString &title)
{
    TabKind kind {};
    if (!tabKind(id, &kind) || hasTab(id))
        return;
    const int position = id == 11 ? 0 : count();
    // Remembered by id, since an index says nothing after an insertion. If page 12 is current at
    // index 0 and deck 11 goes in front, page 12 moves to index 1 but its id is the same, so
    // nothing is announced. In an empty bar the value goes from -1 to the new id, and the change
    // is announced below.
    const int shownBefore = currentIndex() >= 0 ? idAt(currentIndex()) : -1;
    {
        // The tab gets its id before anyone hears of it: the first tab of an empty bar
        // becomes the current one while it is inserted.
        const QSignalBlocker quiet(this);
        // The tab text stays empty because the left widget shows the title. Until the next line
        // sets the data, idAt() would give 0 for this tab.
        insertTab(position, page, QString());
        tabBar()->setTabData(position, id);
    }
    if (currentIndex() >= 0 && idAt(currentIndex()) != shownBefore)
        changeTabPage(currentIndex());

    auto *face = new QWidget;
    auto *layout = new QHBoxLayout(face);
    layout->setContentsMargins(10, 0, 0, 3);
    auto *icon = new QLabel(face);
    icon->setPixmap(QPixmap(QStringLiteral(":/board/res/default/board/tab/") + kind.icon));
    auto *label = new QLabel(face);
    label->setObjectName(QLatin1String(kTitleLabel));
    label->setFixedWidth(kTitleWidth);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("\n\t\tQLabel{\tcolor: #313545;\t}\n\t"));
    showTitle(label, title);
    layout->addWidget(icon);
    layout->addWidget(label);
    tabBar()->setTabButton(position, QTabBar::LeftSide, face);

    if (kind.closable) {
        if (QWidget *close = tabBar()->tabButton(position, QTabBar::RightSide))
            close->setToolTip(QString());
    } else if (QWidget *close = tabBar()->tabButton(position, QTabBar::RightSide)) {
        // Setting a null button only takes the old one off the tab; the widget itself still has to
        // be deleted.
        tabBar()->setTabButton(position, QTabBar::RightSide, nullptr);
        close->deleteLater();
    }
    layoutAddButton();
}

void BoardTabWidget::renameTab(int id, const QString &title)
{
    if (!hasTab(id))
        return;
    QWidget *face = tabBar()->tabButton(indexOfTab(id), QTabBar::LeftSide);
    if (auto *label = face ? face->findChild<QLabel *>(QLatin1String(kTitleLabel)) : nullptr)
        showTitle(label, title);
}

QString BoardTabWidget::tabTitle(int id) const
{
    if (!hasTab(id))
        return QString();
    QWidget *face = tabBar()->tabButton(indexOfTab(id), QTabBar::LeftSide);
    auto *label = face ? face->findChild<QLabel *>(QLatin1String(kTitleLabel)) : nullptr;
    return label ? label->property("fullTitle").toString() : QString();
}

int BoardTabWidget::currentTabId() const
{
    const int index = currentIndex();
    return index < 0 ? 0 : idAt(index);
}

bool BoardTabWidget::hasTab(int id) const
{
    for (int i = 0; i < count(); ++i) {
        if (idAt(i) == id)
            return true;
    }
    return false;
}

int BoardTabWidget::indexOfTab(int id) const
{
    for (int i = 0; i < count(); ++i) {
        if (idAt(i) == id)
            return i;
    }
    return 0;
}

void BoardTabWidget::removePage(int id)
{
    // removeTab() does not delete the page widget; it remains with its owner.
    if (hasTab(id))
        removeTab(indexOfTab(id));
    layoutAddButton();
}

void BoardTabWidget::setCurrentTab(int id)
{
    if (!hasTab(id))
        return;
    const int index = indexOfTab(id);
    // setCurrentIndex() emits nothing when the index stays the same, so the announcement is made
    // by hand.
    if (index == currentIndex())
        changeTabPage(index);
    else
        setCurrentIndex(index);
}

void BoardTabWidget::changeTabPage(int index)
{
    // Qt reports -1 once the last tab is gone; there is no id to announce then.
    if (index >= 0)
        emit onChangeTabPage(idAt(index));
}

void BoardTabWidget::closeTabPageRequest(int index)
{
    emit onTabCloseRequested(idAt(index));
}

void BoardTabWidget::clickTabBar(int index)
{
    // The index is -1 when the click hits the bar but no tab.
    if (index >= 0)
        emit onTabBarClicked(idAt(index));
}

void BoardTabWidget::layoutAddButton()
{
    // Leaves 30 pixels for the add button. At a width of 800, tabs wanting 500 get 500 and the
    // button sits at 500; tabs wanting 900 get 770 and the button sits at 770, still in view.
    tabBar()->setFixedWidth(qMin(width() - 30, tabBar()->sizeHint().width()));
    if (m_addButton)
        m_addButton->move(tabBar()->width(), 0);
    placeRow();
}

void BoardTabWidget::placeRow()
{
    if (m_row)
        m_row->setGeometry(0, tabBar()->y(), width(), tabBar()->height());
}

bool BoardTabWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The bar's height comes with its style and its tabs.
    if (watched == tabBar() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeRow();
    // The event is only observed: the bar still receives it.
    return QTabWidget::eventFilter(watched, event);
}

void BoardTabWidget::resizeEvent(QResizeEvent *event)
{
    layoutAddButton();
    QTabWidget::resizeEvent(event);
    // Repeated after the base class has laid out the bar, whose position and height the row
    // copies.
    placeRow();
}
