#include "Forms/Board/CenterLayer/boardstudenttext.h"

#include "Forms/Board/CenterLayer/studentmenuhover.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/itoolbar.h"
#include "Canvas/shapetype.h"
#include "Canvas/studenttextmenu.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"

#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>

#include <glog/logging.h>

#include <array>

namespace {

// The student menu's swatches by index: green, blue, red, grey, yellow, white.
constexpr std::array<QRgb, 6> kTextColors
    = { 0xFF1EC864, 0xFF00A2FF, 0xFFFD5722, 0xFFA9A9A9, 0xFFFAE232, 0xFFFFFFFF };
constexpr QRgb kStartColor = 0xFFFD5722;
constexpr int kStartSize = 40;
constexpr int kPenWidth = 4;
const char kIconNormal[] = "border-image:url(:/board/res/default/board/ic_stu_text.png);";
const char kTextNormal[] = "color: rgba(255,255,255,0.8);font-size:12px;";

} // namespace

BoardStudentText::BoardStudentText(QWidget *menuParent)
{
    m_face = StudentButtonFace::build(this, QSize(21, 27), tr("Text"));
    resetStyle();
    m_menu = new StudentTextMenu(menuParent);
    m_hover = new StudentMenuHover(this, m_menu);
    connect(m_menu, &StudentTextMenu::colorSelected, this, &BoardStudentText::onColorSelected);
    connect(m_menu, &StudentTextMenu::fontSizeSelected, this,
            &BoardStudentText::onFontSizeSelected);
}

void BoardStudentText::attachController(bool cloud)
{
    {
        // The menu's own report of its reset is not a choice of the student's.
        const QSignalBlocker quiet(m_menu);
        m_menu->resetSelection();
    }
    CanvasConfig::instance()->setTextColor(kStartColor);
    CanvasConfig::instance()->setPenWidth(kPenWidth);
    CanvasControllerFactory *factory = CanvasControllerFactory::instance();
    m_controller = cloud ? factory->cloudPPTController() : factory->pptController();
    if (!m_controller)
        return;
    m_controller->setTextColor(QColor::fromRgba(kStartColor));
    m_controller->setTextSize(kStartSize);
}

void BoardStudentText::resetStyle()
{
    m_face.show(QLatin1String(kIconNormal), QLatin1String(kTextNormal));
}

void BoardStudentText::showSelected()
{
    m_face.show(QStringLiteral("border-image:url(:/board/res/default/board/ic_stu_text_o.png);"),
                QStringLiteral("color: #F09035;font-size:12px;"));
    emit SigSelected();
}

void BoardStudentText::onColorSelected(int index)
{
    LOG(INFO) << "student select pen index:" << index;
    const QRgb color = kTextColors.at(size_t(qBound(0, index, int(kTextColors.size()) - 1)));
    CanvasConfig::instance()->setTextColor(color);
    CanvasConfig::instance()->setPenWidth(kPenWidth);
    if (m_controller) {
        m_controller->setTextColor(QColor::fromRgba(color));
        m_controller->setShapeType(ShapeType::Text);
    }
    showSelected();
}

void BoardStudentText::onFontSizeSelected(int size)
{
    CanvasConfig::instance()->setTextSize(size);
    CanvasConfig::instance()->setPenWidth(kPenWidth);
    if (m_controller) {
        m_controller->setTextSize(size);
        m_controller->setShapeType(ShapeType::Text);
    }
    showSelected();
}

void BoardStudentText::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // She writes next: beside the button, the open menu would take her presses.
    m_hover->hide();
    showSelected();
    if (m_controller)
        m_controller->setShapeType(ShapeType::Text);
}

void BoardStudentText::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_hover->show();
}

void BoardStudentText::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hover->hideSoon();
}
