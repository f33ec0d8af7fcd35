/*
 * Gives the shared student button a pen and a colour menu. A colour picked in the menu passes
 * through selectColor(), which writes it to CanvasConfig and then to the bound canvas. Binding
 * runs through the same method, so a newly bound canvas starts with the pen as its tool.
 */
#include "Forms/Board/CenterLayer/boardstudentpen.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/itoolbar.h"
#include "Canvas/penmenu.h"
#include "Canvas/shapetype.h"

#include <QSignalBlocker>

#include <glog/logging.h>

#include <array>

namespace {

// The pen menu's swatches by index.
constexpr std::array<QRgb, 12> kPenColors
    = { 0xFFFFFFFF, 0xFFA9A9A9, 0xFF292929, 0xFF00A2FF, 0xFFFD5722, 0xFFFAE232,
        0xFF00DCDA, 0xFF1EC864, 0xFFFF8513, 0xFF933F03, 0xFFFF3BBE, 0xFF9000B3 };
constexpr int kStartColor = 4;
constexpr int kPenWidth = 4;

StudentBoardButton::Icons penIcons()
{
    const QString chosen
        = QStringLiteral("border-image:url(:/board/res/default/board/ic_stu_pen_o.png);");
    // The order is first, unselected, selected: the button starts with the chosen icon, before any
    // click.
    return { chosen,
             QStringLiteral("border-image:url(:/board/res/default/board/ic_stu_pen_w.png);"),
             chosen };
}

} // namespace

BoardStudentPen::BoardStudentPen(QWidget *menuParent)
    : StudentBoardButton(tr("pen"), penIcons(), ShapeType::Pen, ClickOrder::ToolThenLook)
{
    m_menu = new PenMenu(menuParent, false);
    setHoverMenu(m_menu);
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
    bindController(cloud);
    // Must follow bindController(), because selectColor() writes to the canvas that controller()
    // returns.
    selectColor(kStartColor);
}

void BoardStudentPen::selectColor(int index)
{
    LOG(INFO) << "student select pen index:" << index;
    // An index outside the table is moved to its nearest end: -1 gives swatch 0, and 12 gives
    // swatch 11.
    const QRgb color = kPenColors.at(size_t(qBound(0, index, int(kPenColors.size()) - 1)));
    CanvasConfig::instance()->setPenColor(color);
    CanvasConfig::instance()->setPenWidth(kPenWidth);
    IToolbar *canvas = controller();
    // Without a canvas the choice still stands in CanvasConfig.
    if (!canvas)
        return;
    canvas->setPenColor(QColor::fromRgba(color));
    canvas->setPenWidth(kPenWidth);
    canvas->setShapeType(ShapeType::Pen);
}
