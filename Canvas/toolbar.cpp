/*
 * Builds the drawing tool bar, its hover menus and the raised-hand flash, and turns choices into
 * signals. The constructor makes the buttons; setupMenus() must follow before a menu can open, and
 * code that may run earlier checks for null menus. Hovering goes through eventFilter(): entering a
 * button opens its menu, leaving the button or the menu starts a short timer, and entering the
 * menu stops it. A pen or text choice is stored in CanvasConfig first and then signalled. The mode
 * given to setupMenus() decides whether menus open above or below their buttons.
 */
#include "Canvas/toolbar.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/erasermenu.h"
#include "Canvas/handupmenu.h"
#include "Canvas/penmenu.h"
#include "Canvas/shapetype.h"
#include "Canvas/tabmenu.h"
#include "Canvas/textmenu.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/handupmanager.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/usermanager.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGraphicsColorizeEffect>
#include "app/Controls/dropshadow.h"
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// Indexed by the pen menu's choice. The bounds 3, 11 and 5 in the handlers below are written out,
// so a change to the length of this table or of the colour tables needs the matching bound changed
// too.
constexpr std::array<int, 4> kPenWidths = { 1, 2, 4, 8 };
constexpr std::array<QRgb, 12> kPenColors
    = { 0xFFFFFFFF, 0xFFA9A9A9, 0xFF292929, 0xFF00A2FF, 0xFFFD5722, 0xFFFAE232,
        0xFF00DCDA, 0xFF1EC864, 0xFFFF8513, 0xFF933F03, 0xFFFF3BBE, 0xFF9000B3 };
// The text menu's colour buttons by index: green, blue, red, yellow, grey, white.
constexpr std::array<QRgb, 6> kTextColors
    = { 0xFF1EC864, 0xFF00A2FF, 0xFFFD5722, 0xFFFAE232, 0xFFA9A9A9, 0xFFFFFFFF };

void sendUsage(const char *name)
{
    EventTracting::sendEvent(QString::fromLatin1(name), 2, QString(), 2, 2, QString());
}

// Answers true without a classroom model, so the bar then gets the handle below the panel rather
// than the button in the row.
bool seatsBesideBoard()
{
    const auto model = DataCenter::instance()->getClassroomModel();
    return !model || model->seatsBesideBoard;
}

bool hasInteractivePages()
{
    return DataCenter::instance()->getClassroomModel()
        && !ConfigManager::instance()->getInteractivePages().isEmpty();
}

} // namespace

ToolBar::ToolBar(QWidget *parent)
    : TWidget(parent)
{
    const double s = DpiUtil::factor();
    setObjectName(QStringLiteral("ToolBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setScaledMinimumSize(316, 48);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The sheet before the buttons: a button shown below is polished at once, with the
    // sheets that hold it then.
    QFile qss(QStringLiteral(":/qss/widget/ToolBar"));
    if (qss.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(qss.readAll()));

    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 2, 0, 2);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_frame = frame;
    auto *frame2 = new QFrame(this);
    frame2->setObjectName(QStringLiteral("frame_2"));
    m_frame2 = frame2;
    column->addWidget(frame);
    column->addWidget(frame2);
    auto *row = new QHBoxLayout(frame);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(int(3 * s));
    row->setContentsMargins(int(9 * s), 0, int(9 * s), 0);

    // Hides QObject::tr() for the rest of the constructor, so the texts are looked up under the
    // fixed context ToolBar.
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("ToolBar", text);
    };
    // The calls fix the order of the buttons from left to right. addButton() needs m_frame and the
    // row layout, so both are set before this.
    m_hideRight = addButton("btn_hide_right", 34, false, tr("收起"));
    m_mouse = addButton("radio_mouse", 34, true, tr("鼠标"));
    m_select = addButton("radio_select", 34, true, tr("选择"));
    m_pen = addButton("radio_pen", 41, true, tr("画笔"));
    m_erase = addButton("radio_erase", 34, true, tr("橡皮擦"));
    m_text = addButton("radio_text", 41, true, tr("文本框"));
    m_undo = addButton("btn_undo", 34, false, tr("撤销"));
    m_image = addButton("btn_image", 34, false, tr("上传图片"));
    m_video = addButton("btn_video", 34, false, tr("视频"));
    m_tab = addButton("btn_tab", 41, false, tr("工具箱"));
    m_interactive = addButton("btn_interactive", 34, false, tr("互动题"));
    m_roster = addButton("btn_roster", 34, false, tr("花名册"));
    m_handup = addButton("btn_handup", 34, true, tr("举手名单"));
    auto *hideRow = new QHBoxLayout(frame2);
    hideRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    hideRow->setSpacing(0);
    hideRow->setContentsMargins(0, 0, 0, 0);
    hideRow->addStretch();
    m_hide = new QPushButton(frame2);
    m_hide->setObjectName(QStringLiteral("btn_hide"));
    m_hide->setToolTip(tr("收起"));
    m_hide->setFixedSize(int(35 * s), int(8 * s));
    hideRow->addWidget(m_hide);
    hideRow->addStretch();

    // Checked before the signals are wired, so the starting tool sends neither a signal nor a
    // usage event.
    m_pen->setChecked(true);
    wireToolButton(m_mouse, &ToolBar::sigMouseRadioToggled, nullptr, false);
    wireToolButton(m_select, &ToolBar::sigSelectRadioToggled, "LiveClickIndicator", false);
    wireToolButton(m_pen, &ToolBar::sigPenRadioToggled, "LiveClickPen", false);
    wireToolButton(m_erase, &ToolBar::sigEraseRadioToggled, nullptr, false);
    wireToolButton(m_text, &ToolBar::sigTextRadioToggled, "Textbox", true);
    // When hovering has already opened the menu, this click closes it; the next one opens it
    // again.
    connect(m_pen, &QPushButton::clicked, this, [this] {
        if (!m_penMenu)
            return;
        // Shown by a click (not only by hovering), the menu still opens at its button.
        if (m_penMenu->isVisible())
            m_penMenu->hide();
        else
            showMenuAtButton(m_penMenu, m_pen, &m_penTimer, true, false);
    });
    connect(m_undo, &QPushButton::clicked, this, [this](bool checked) {
        emit sigUndoClicked(checked);
        sendUsage("LiveClickCacel");
    });
    connect(m_interactive, &QPushButton::clicked, this, [this] { emit sigInteractiveClicked(0); });
    connect(m_roster, &QPushButton::clicked, this, [this] {
        sendUsage("LiveClickRoster");
        onRosterClicked();
    });
    connect(m_hide, &QPushButton::clicked, this, &ToolBar::sigHideToolbarClicked);
    connect(m_hideRight, &QPushButton::clicked, this, &ToolBar::sigHideToolbarClicked);

    frame->setFixedHeight(int(44 * s));
    frame2->setFixedHeight(int(8 * s));
    for (QWidget *watched : { m_erase, m_pen, m_text, m_tab, m_handup, m_video })
        watched->installEventFilter(this);
    setupHandupFlash();

    m_interactive->setEnabled(hasInteractivePages());

    const bool beside = seatsBesideBoard();
    m_hideRight->setVisible(!beside);
    m_hide->setVisible(beside);

    addDropShadow(frame, QPointF(0, 1), QColor(0, 0, 0, int(0.2 * 255)), 5);

    m_image->hide();
    connect(m_image, &QPushButton::clicked, this, &ToolBar::onSelectImage);
    if (UserManager::isTeacherRole()) {
        if (TeacherLocalVideoManager::instance()->videoListEmpty()) {
            m_video->setEnabled(false);
            m_video->setToolTip(tr("no localvideo"));
        }
    } else {
        // Has to come after the setVisible() calls above, which would bring one of the hide
        // buttons back.
        m_video->hide();
        m_hide->hide();
        m_hideRight->hide();
    }
}

// A menu with a parent is deleted by it; one made with a null parent has no other owner, so it is
// deleted here.
ToolBar::~ToolBar()
{
    for (QWidget *menu : menus()) {
        menu->hide();
        if (!menu->parentWidget())
            delete menu;
    }
}

QPushButton *ToolBar::addButton(const char *name, int width, bool checkable, const QString &tip)
{
    auto *button = new QPushButton(m_frame);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(checkable);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(scaled(width), scaled(34));
    m_frame->layout()->addWidget(button);
    return button;
}

// Makes the five tools exclude one another by hand. Checking one unchecks the rest, and the one
// that was checked sends its own false signal first: going from pen to select gives
// sigPenRadioToggled(false), then sigSelectRadioToggled(true). The nested calls end there, because
// unchecking skips the loop. The usage event goes out on both changes unless eventOnlyWhenChecked
// is set.
void ToolBar::wireToolButton(QPushButton *button, void (ToolBar::*signal)(bool), const char *event,
                             bool eventOnlyWhenChecked)
{
    connect(button, &QPushButton::toggled, this,
            [this, button, signal, event, eventOnlyWhenChecked](bool checked) {
                if (checked) {
                    for (QPushButton *other : { m_mouse, m_select, m_pen, m_erase, m_text }) {
                        if (other != button)
                            other->setChecked(false);
                    }
                }
                if (event && (checked || !eventOnlyWhenChecked))
                    sendUsage(event);
                emit(this->*signal)(checked);
            });
}

// Meant to run once: a second call would make a second set of menus and connect the timers again.
// The mode is stored first because the steps below read it. With a null menuParent the menus are
// top-level windows, placed in screen coordinates and deleted by the destructor.
void ToolBar::setupMenus(QWidget *menuParent, int mode)
{
    m_mode = mode;
    m_penMenu = new PenMenu(menuParent, true);
    m_eraserMenu = new EraserMenu(menuParent);
    adoptHoverMenu(m_penMenu, &m_penTimer);
    adoptHoverMenu(m_eraserMenu, &m_eraserTimer);
    connect(&m_penTimer, &QTimer::timeout, this, &ToolBar::hidePenMenuUnlessPinned);
    connect(&m_eraserTimer, &QTimer::timeout, m_eraserMenu, &QWidget::hide);

    connect(m_penMenu, &PenMenu::thicknessSelected, this, [this](int index) {
        // An index outside the table is held to its ends: 5 becomes 3 and gives width 8.
        const int width = kPenWidths.at(size_t(qBound(0, index, 3)));
        CanvasConfig::instance()->setPenWidth(width);
        emit sigPenLineWidthChange(width);
        hidePenMenuUnlessPinned();
    });
    connect(m_penMenu, &PenMenu::penStyleSelected, this, [this](int index) {
        const int style = qBound(0, index, 3);
        CanvasConfig::instance()->setPenStyle(style);
        emit sigPenStyleChange(style);
        hidePenMenuUnlessPinned();
    });
    connect(m_penMenu, &PenMenu::colorSelected, this, [this](int index) {
        const QRgb color = kPenColors.at(size_t(qBound(0, index, 11)));
        CanvasConfig::instance()->setPenColor(color);
        // The colour travels as a signed int: opaque white, 0xFFFFFFFF, arrives as -1, and a cast
        // back to QRgb restores it.
        emit sigPenColorChange(int(color));
        hidePenMenuUnlessPinned();
    });
    setupHandUpMenu(menuParent);
    connect(m_eraserMenu, &EraserMenu::eraseClicked, this, [this] {
        sendUsage("LiveClickEraser");
        m_erase->setChecked(true);
        m_eraserMenu->hide();
    });
    connect(m_eraserMenu, &EraserMenu::clearClicked, this, [this] {
        emit sigEraserMenuClicked(m_eraserMenu);
        m_eraserMenu->hide();
    });
    setupTextAndTabMenus(menuParent);
    updateLayout();
}

void ToolBar::setupTextAndTabMenus(QWidget *menuParent)
{
    m_textMenu = new TextMenu(menuParent);
    m_tabMenu = new TabMenu(menuParent, m_mode == ScreenShare);
    adoptHoverMenu(m_textMenu, &m_textTimer);
    adoptHoverMenu(m_tabMenu, &m_tabTimer);
    connect(&m_textTimer, &QTimer::timeout, m_textMenu, &QWidget::hide);
    connect(&m_tabTimer, &QTimer::timeout, m_tabMenu, &QWidget::hide);

    connect(m_textMenu, &TextMenu::fontSizeSelected, this, [this](int size) {
        CanvasConfig::instance()->setTextSize(size);
        emit sigTextFontSizeChange(size);
        m_textMenu->hide();
    });
    connect(m_textMenu, &TextMenu::colorSelected, this, [this](int index) {
        const QRgb color = kTextColors.at(size_t(qBound(0, index, 5)));
        CanvasConfig::instance()->setTextColor(color);
        emit sigTextColorChange(int(color));
        m_textMenu->hide();
    });
    connect(m_tabMenu, &TabMenu::sigTabClicked, this, [this](TabType type) {
        // Hidden before the signal, so the menu is gone by the time the receiver acts on the
        // choice.
        m_tabMenu->hide();
        if (type == TabPushWeb)
            sendUsage("LiveClickPushQuiz");
        emit sigTabClicked(type);
    });
}

// The 100 ms give the pointer time to cross from the button to its menu, whose Enter event stops
// the timer. The hand-up menu is not adopted, so moving the pointer away does not close it through
// this path.
void ToolBar::adoptHoverMenu(QWidget *menu, QTimer *hideTimer)
{
    menu->hide();
    menu->installEventFilter(this);
    hideTimer->setSingleShot(true);
    hideTimer->setInterval(100);
}

QVector<QWidget *> ToolBar::menus() const
{
    QVector<QWidget *> all;
    for (QWidget *menu : { static_cast<QWidget *>(m_penMenu), static_cast<QWidget *>(m_eraserMenu),
                           static_cast<QWidget *>(m_tabMenu), static_cast<QWidget *>(m_handUpMenu),
                           static_cast<QWidget *>(m_textMenu) }) {
        if (menu)
            all.append(menu);
    }
    return all;
}

void ToolBar::updateLayout()
{
    if (m_mode == ScreenShare) {
        for (QWidget *button : { m_hide, m_hideRight, m_video, m_interactive })
            button->hide();
        return;
    }
    const double s = DpiUtil::factor();
    // The bar's panel is opaque: painted at 90 % over the board, a repaint of the buttons
    // beside an opening or closing menu laid it again over itself and left dark squares
    // behind them; opaque, it looks the same however often it is painted.
    m_frame->setStyleSheet(
        QStringLiteral("#frame{background:#0E0B1F;border-radius:8px;"
                       "border:1px solid rgba(255,255,255,0.2);border-bottom:none;}"));
    // Replaces the constructor's margins, which screen sharing keeps. Rounding up gives 7, 5, 7
    // and 8 at a factor of 1.25.
    layout()->setContentsMargins(int(std::ceil(5 * s)), int(std::ceil(4 * s)),
                                 int(std::ceil(5 * s)), int(std::ceil(6 * s)));
}

// setChecked() runs the toggled handler, so the other tools go off and the signals are sent as for
// a choice on the bar. A type without a button here leaves the current tool checked.
void ToolBar::checkTool(int type)
{
    QPushButton *button = nullptr;
    switch (type) {
    case ShapeType::Select:
        button = m_select;
        break;
    case ShapeType::Eraser:
        button = m_erase;
        break;
    case ShapeType::Pen:
        button = m_pen;
        break;
    case ShapeType::Text:
        button = m_text;
        break;
    case ShapeType::Mouse:
        button = m_mouse;
        break;
    default:
        break;
    }
    if (button)
        button->setChecked(true);
}

// Acts on a pinned menu only; an unpinned one is left as it is. hidePenMenuUnlessPinned() covers
// the opposite case.
void ToolBar::hidePenMenu()
{
    if (m_penMenu && m_penMenu->isPinned())
        m_penMenu->hide();
}

void ToolBar::hidePenMenuUnlessPinned()
{
    if (m_penMenu && !m_penMenu->isPinned())
        m_penMenu->hide();
}

void ToolBar::raiseMenus()
{
    raise();
    for (QWidget *menu : menus())
        menu->raise();
}

void ToolBar::showTabMenu()
{
    if (!m_tabMenu)
        return;
    // A hide still pending from hovering would close the menu again right after it opens.
    m_tabTimer.stop();
    // The entries are set first because they fix the size. The menu goes centred under the
    // pointer, 5 pixels lower: a width of 100 and a pointer at (400, 300) give (350, 305).
    m_tabMenu->showTabEntries();
    QPoint place = QCursor::pos() - QPoint(m_tabMenu->width() / 2, -5);
    if (QWidget *parent = m_tabMenu->parentWidget())
        place = parent->mapFromGlobal(place);
    m_tabMenu->move(place);
    m_tabMenu->show();
}

void ToolBar::onCanUndo(bool canUndo)
{
    m_undo->setEnabled(canUndo);
}

// Returns false throughout, so the watched widgets still get their events.
bool ToolBar::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease) {
        // The filter is asked for a disabled button too, so the state is tested here.
        if (watched == m_video && m_video->isEnabled())
            onVideoReleased();
        return false;
    }
    if (type != QEvent::Enter && type != QEvent::Leave)
        return false;
    const bool enter = type == QEvent::Enter;
    QTimer *menuTimer = watched == m_penMenu ? &m_penTimer
        : watched == m_eraserMenu            ? &m_eraserTimer
        : watched == m_textMenu              ? &m_textTimer
        : watched == m_tabMenu               ? &m_tabTimer
                                             : nullptr;
    if (menuTimer) {
        if (enter) {
            menuTimer->stop();
            static_cast<QWidget *>(watched)->show();
        } else if (watched != m_textMenu || !m_textMenu->isSizeListOpen()) {
            // Not reached for the text menu while its size list is open, since moving into the
            // list leaves the menu; TextMenu::onComboPopup() hides it when needed.
            menuTimer->start();
        }
        return false;
    }
    // A disabled button opens no menu, but the pointer leaving it still starts the timer:
    // a menu whose button was disabled while it was open must hide all the same.
    auto *button = qobject_cast<QWidget *>(watched);
    if (!button || (enter && !button->isEnabled()))
        return false;
    if (watched == m_erase && m_eraserMenu) {
        showMenuAtButton(m_eraserMenu, m_erase, &m_eraserTimer, enter, true);
    } else if (watched == m_pen && m_penMenu) {
        showMenuAtButton(m_penMenu, m_pen, &m_penTimer, enter, false);
    } else if (watched == m_text && m_textMenu) {
        showMenuAtButton(m_textMenu, m_text, &m_textTimer, enter, true);
    } else if (watched == m_tab && m_tabMenu) {
        // The entries are switched before placing, since the new height decides how far above the
        // button the menu goes.
        if (enter)
            m_tabMenu->showToolEntries();
        showMenuAtButton(m_tabMenu, m_tab, &m_tabTimer, enter, true);
    }
    return false;
}

// With show false it just starts the hide timer. In the classroom the menu stands on the button's
// top edge, otherwise it hangs from the bottom edge. Classroom example: a top middle of (500, 600)
// and a centred menu of 100 by 246 give (450, 354), which is then mapped into the menu's parent.
void ToolBar::showMenuAtButton(QWidget *menu, QWidget *button, QTimer *timer, bool show,
                               bool centred)
{
    if (!show) {
        timer->start();
        return;
    }
    timer->stop();
    // Shown before it is measured, because a first showing can still change the size.
    menu->show();
    QPoint anchor = button->mapToGlobal(
        QPoint(button->width() / 2, m_mode == Classroom ? 0 : button->height()));
    if (centred)
        anchor.rx() -= menu->width() / 2;
    if (m_mode == Classroom)
        anchor.ry() -= menu->height();
    QWidget *parent = menu->parentWidget();
    if (parent)
        anchor = parent->mapFromGlobal(anchor);
    // A menu that is not centred lines up 10 pixels from the bar's left edge. x() counts from the
    // bar's parent, so a menu with a parent is expected to share that one.
    if (!centred) {
        // A top-level menu (the screen-share bar's) is placed in screen coordinates.
        anchor.setX(parent ? x() + 10 : mapToGlobal(QPoint(0, 0)).x() + 10);
    }
    menu->move(anchor);
}

// Raised hands: the menu of the hand-up button and the button's flash.

void ToolBar::setupHandupFlash()
{
    auto *effect = new QGraphicsColorizeEffect(m_handup);
    effect->setColor(QColor(0, 0, 0, 0));
    effect->setEnabled(false);
    m_handup->setGraphicsEffect(effect);
    // The animation lives and dies with the effect (owned by the button), so stopping it on
    // the way out never touches an effect already gone.
    m_handupFlash = new QPropertyAnimation(effect, "color", effect);
    m_handupFlash->setStartValue(QColor(255, 255, 255, 255));
    m_handupFlash->setEndValue(QColor(255, 165, 0, 255));
    m_handupFlash->setDuration(1000);
    // 60 rounds of 1000 ms: the flash ends by itself after a minute.
    m_handupFlash->setLoopCount(60);
    // Covers a call to stop() and the natural end alike: in both cases the button gets its normal
    // look back.
    connect(m_handupFlash, &QAbstractAnimation::stateChanged, effect,
            [effect](QAbstractAnimation::State state) {
                if (state == QAbstractAnimation::Stopped) {
                    effect->setColor(QColor(0, 0, 0, 0));
                    effect->setEnabled(false);
                } else if (state == QAbstractAnimation::Running) {
                    effect->setEnabled(true);
                }
            });
}

// Button and menu keep each other in step. Unchecking the button closes the menu, and the menu's
// sigClosed unchecks the button; the circle ends because setChecked(false) on an unchecked button
// emits nothing.
void ToolBar::setupHandUpMenu(QWidget *menuParent)
{
    m_handUpMenu = new HandUpMenu(menuParent);
    m_handUpMenu->hide();
    connect(m_handUpMenu, &HandUpMenu::sigSetUserStageUp, this, &ToolBar::sigSetUserStageUp);
    connect(m_handUpMenu, &HandUpMenu::sigClosed, this, &ToolBar::uncheckHandupButton);
    connect(m_handup, &QPushButton::toggled, this, [this](bool checked) {
        if (!checked) {
            m_handUpMenu->closeMenu();
            return;
        }
        m_handUpMenu->showList();
        placeHandUpMenu(0);
    });
}

void ToolBar::uncheckHandupButton()
{
    m_handup->setChecked(false);
}

// The lift raises the menu by that many pixels in the classroom and has no effect otherwise. In
// the classroom without seats beside the board, the menu's right edge lies 30 pixels past the
// button's middle: with the middle at x 900 and a width of 200, the menu starts at 730.
void ToolBar::placeHandUpMenu(int lift)
{
    QWidget *menu = m_handUpMenu;
    const QPoint anchor = m_handup->mapToGlobal(
        QPoint(m_handup->width() / 2, m_mode == Classroom ? 0 : m_handup->height()));
    QPoint place(anchor.x() - menu->width() / 2, anchor.y());
    // Without seats beside the board the button sits near the panel's right edge: the menu
    // opens to its left.
    if (m_mode == Classroom && !seatsBesideBoard())
        place.setX(anchor.x() + 30 - menu->width());
    if (m_mode == Classroom)
        place.ry() -= menu->height() + lift;
    if (QWidget *parent = menu->parentWidget())
        place = parent->mapFromGlobal(place);
    menu->move(place);
}

// Each raised hand restarts the full minute. When a hand goes down, the manager's list decides:
// while others are still up, the flash goes on.
void ToolBar::onHandupChanged(const QString &userId, bool handup)
{
    Q_UNUSED(userId)
    const bool anyHandUp = !HandupManager::instance()->handUpUsers().isEmpty();
    if (handup) {
        // start() does nothing while the animation runs, so it is stopped first.
        m_handupFlash->stop();
        m_handupFlash->start();
        if (m_handUpMenu)
            placeHandUpMenu(10);
    } else if (!anyHandUp) {
        m_handupFlash->stop();
    }
}
