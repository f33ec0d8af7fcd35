/*
 * Gives the shared student button a text tool with a menu of colours and sizes. Each choice goes
 * to CanvasConfig first and then, if one is bound, to the slide canvas, which is also switched to
 * the text tool. The button then shows itself selected, so choosing in the menu has the effect of
 * a click as well. Binding sets the defaults but leaves the canvas's current tool alone.
 */
#include "Forms/Board/CenterLayer/boardstudenttext.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/itoolbar.h"
#include "Canvas/shapetype.h"
#include "Canvas/studenttextmenu.h"

#include <QColor>
#include <QSignalBlocker>

#include <glog/logging.h>

#include <array>

namespace {

// The student menu's swatches by index: green, blue, red, grey, yellow, white.
constexpr std::array<QRgb, 6> kTextColors
    = { 0xFF1EC864, 0xFF00A2FF, 0xFFFD5722, 0xFFA9A9A9, 0xFFFAE232, 0xFFFFFFFF };
// The same colour as swatch 2 of the table above; it is held as a colour, not an index, so a
// change to the table does not move it.
constexpr QRgb kStartColor = 0xFFFD5722;
constexpr int kStartSize = 40;
constexpr int kPenWidth = 4;

StudentBoardButton::Icons textIcons()
{
    const QString plain
        = QStringLiteral("border-image:url(:/board/res/default/board/ic_stu_text.png);");
    return { plain, plain,
             QStringLiteral("border-image:url(:/board/res/default/board/ic_stu_text_o.png);") };
}

} // namespace

BoardStudentText::BoardStudentText(QWidget *menuParent)
    : StudentBoardButton(tr("Text"), textIcons(), ShapeType::Text, ClickOrder::LookThenTool)
{
    m_menu = new StudentTextMenu(menuParent);
    setHoverMenu(m_menu);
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
    IToolbar *canvas = bindController(cloud);
    if (!canvas)
        return;
    canvas->setTextColor(QColor::fromRgba(kStartColor));
    canvas->setTextSize(kStartSize);
}

void BoardStudentText::onColorSelected(int index)
{
    LOG(INFO) << "student select pen index:" << index;
    // Clamped to the table: -1 gives swatch 0, and 6 gives swatch 5.
    const QRgb color = kTextColors.at(size_t(qBound(0, index, int(kTextColors.size()) - 1)));
    CanvasConfig::instance()->setTextColor(color);
    CanvasConfig::instance()->setPenWidth(kPenWidth);
    if (IToolbar *canvas = controller()) {
        canvas->setTextColor(QColor::fromRgba(color));
        canvas->setShapeType(ShapeType::Text);
    }
    // The menu is not hidden here, unlike the pen's after a colour, so a size can be chosen next.
    showSelected();
}

void BoardStudentText::onFontSizeSelected(int size)
{
    // The size is the value itself, not an index into a table as the colour is.
    CanvasConfig::instance()->setTextSize(size);
    CanvasConfig::instance()->setPenWidth(kPenWidth);
    if (IToolbar *canvas = controller()) {
        canvas->setTextSize(size);
        canvas->setShapeType(ShapeType::Text);
    }
    showSelected();
}
