#include "Forms/Board/CenterLayer/boardstudentpen.h"

#include "Forms/Board/CenterLayer/studentmenuhover.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/itoolbar.h"
#include "Canvas/penmenu.h"
#include "Canvas/shapetype.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QLabel>

#include <glog/logging.h>

#include <array>

namespace {

// The pen menu's swatches by index.
constexpr std::array<QRgb, 12> kPenColors
    = { 0xFFFFFFFF, 0xFFA9A9A9, 0xFF292929, 0xFF00A2FF, 0xFFFD5722, 0xFFFAE232,
        0xFF00DCDA, 0xFF1EC864, 0xFFFF8513, 0xFF933F03, 0xFFFF3BBE, 0xFF9000B3 };
constexpr int kStartColor = 4;
constexpr int kPenWidth = 4;
const char kTextNormal[] = "color: rgba(255,255,255,0.8);font-size:12px;";

} // namespace

BoardStudentPen::BoardStudentPen(QWidget *menuParent)
{
    m_face = StudentButtonFace::build(this, QSize(21, 27), tr("pen"));
    m_face.show(QStringLiteral("border-image:url(:/board/res/default/board/ic_stu_pen_o.png);"),
                QLatin1String(kTextNormal));
    m_menu = new PenMenu(menuParent, false);
    m_hover = new StudentMenuHover(this, m_menu);
    connect(m_menu, &PenMenu::colorSelected, this, [this](int index) {
        selectColor(index);
        m_menu->hide();
        showSelected();
    });
}

void BoardStudentPen::attachController(bool cloud)
{
    {
        // The menu's own report of its reset is not a choice of the student's.
        const QSignalBlocker quiet(m_menu);
        m_menu->resetSelection();
    }
    CanvasControllerFactory *factory = CanvasControllerFactory::instance();
    m_controller = cloud ? factory->cloudPPTController() : factory->pptController();
    selectColor(kStartColor);
}

void BoardStudentPen::resetStyle()
{
    m_face.show(QStringLiteral("border-image:url(:/board/res/default/board/ic_stu_pen_w.png);"),
                QLatin1String(kTextNormal));
}

void BoardStudentPen::showSelected()
{
    m_face.show(QStringLiteral("border-image:url(:/board/res/default/board/ic_stu_pen_o.png);"),
                QStringLiteral("color: #F09035;font-size:12px;"));
    emit SigSelected();
}

void BoardStudentPen::selectColor(int index)
{
    LOG(INFO) << "student select pen index:" << index;
    const QRgb color = kPenColors.at(size_t(qBound(0, index, int(kPenColors.size()) - 1)));
    CanvasConfig::instance()->setPenColor(color);
    CanvasConfig::instance()->setPenWidth(kPenWidth);
    if (!m_controller)
        return;
    m_controller->setPenColor(QColor::fromRgba(color));
    m_controller->setPenWidth(kPenWidth);
    m_controller->setShapeType(ShapeType::Pen);
}

void BoardStudentPen::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // She draws next: beside the button, the open menu would take her strokes.
    m_hover->hide();
    if (m_controller)
        m_controller->setShapeType(ShapeType::Pen);
    showSelected();
}

void BoardStudentPen::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    m_hover->show();
}

void BoardStudentPen::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hover->hideSoon();
}
