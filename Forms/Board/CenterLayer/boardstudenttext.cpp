#include "Forms/Board/CenterLayer/boardstudenttext.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/studenttextmenu.h"
#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"
#include "app/Controls/dpiutil.h"

#include <QEvent>

#include <array>

namespace {

// The student menu's swatches by index: green, blue, red, grey, yellow, white.
constexpr std::array<QRgb, 6> kTextColors
    = { 0xFF1EC864, 0xFF00A2FF, 0xFFFD5722, 0xFFA9A9A9, 0xFFFAE232, 0xFFFFFFFF };
constexpr QRgb kStartColor = 0xFFFD5722;
constexpr int kStartSize = 40;
constexpr int kTextPenWidth = 4;
constexpr int kTextShape = 7;

} // namespace

BoardStudentText::BoardStudentText(QWidget *parent)
    : QPushButton(parent)
    , m_controller(CanvasControllerFactory::instance()->boardController())
{
    setText(tr("text"));
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QPushButton::clicked, this, [this] {
        setChecked(true);
        m_controller->setShapeType(kTextShape);
        emit SigSelected();
    });

    m_menu = new StudentTextMenu(parent);
    m_menu->hide();
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(100);
    connect(&m_hideTimer, &QTimer::timeout, m_menu, &QWidget::hide);
    installEventFilter(this);
    m_menu->installEventFilter(this);
    connect(m_menu, &StudentTextMenu::colorSelected, this, &BoardStudentText::onColorSelected);
    connect(m_menu, &StudentTextMenu::fontSizeSelected, this,
            &BoardStudentText::onFontSizeSelected);
}

void BoardStudentText::attachController(bool cloud)
{
    CanvasControllerFactory *factory = CanvasControllerFactory::instance();
    m_controller = cloud ? factory->cloudPPTController() : factory->pptController();
    resetStyle();
    m_menu->resetSelection();
    CanvasConfig::instance()->setTextColor(kStartColor);
    CanvasConfig::instance()->setTextSize(kStartSize);
    m_controller->setTextColor(QColor::fromRgba(kStartColor));
    m_controller->setTextSize(kStartSize);
}

void BoardStudentText::resetStyle()
{
    setChecked(false);
}

QSize BoardStudentText::sizeHint() const
{
    const int side = int(48 * DpiUtil::factor());
    return QSize(side, side);
}

bool BoardStudentText::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Enter && type != QEvent::Leave)
        return QPushButton::eventFilter(watched, event);
    if (type == QEvent::Leave) {
        m_hideTimer.start();
    } else if (watched == m_menu) {
        m_hideTimer.stop();
    } else if (isEnabled()) {
        m_hideTimer.stop();
        showMenu();
    }
    return QPushButton::eventFilter(watched, event);
}

void BoardStudentText::showMenu()
{
    // Beside the button, on the board's side, centred on it.
    QPoint place = mapToGlobal(QPoint(width(), (height() - m_menu->height()) / 2));
    if (QWidget *parent = m_menu->parentWidget())
        place = parent->mapFromGlobal(place);
    m_menu->move(place);
    m_menu->show();
    m_menu->raise();
}

void BoardStudentText::onColorSelected(int index)
{
    const QRgb color = kTextColors.at(size_t(qBound(0, index, 5)));
    CanvasConfig::instance()->setTextColor(color);
    CanvasConfig::instance()->setPenWidth(kTextPenWidth);
    m_controller->setTextColor(QColor::fromRgba(color));
    m_controller->setShapeType(kTextShape);
    setChecked(true);
    emit SigSelected();
}

void BoardStudentText::onFontSizeSelected(int size)
{
    CanvasConfig::instance()->setTextSize(size);
    CanvasConfig::instance()->setPenWidth(kTextPenWidth);
    m_controller->setTextSize(size);
    m_controller->setShapeType(kTextShape);
    setChecked(true);
    emit SigSelected();
}
