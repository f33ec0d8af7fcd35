/*
 * Builds the frameless bar shown during a screen share and joins its tool buttons to the drawing
 * canvas. Tool signals pass through wireToolBar() to the canvas controller, whose undo signal
 * comes back to the tool bar. Mouse mode, dragging and closing leave as the bar's own signals for
 * its owner to act on, while the tabs open dialogs or ask the windows manager for a share. The
 * order in the constructor matters, since later steps use the widgets that buildForm() makes.
 */
#include "Forms/ScreenShare/screentopbar.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/shapetype.h"
#include "Canvas/toolbar.h"
#include "Dialogs/PushWebDialog/pushwebdialog.h"
#include "Forms/Board/audioplayerlookup.h"
#include "Forms/ScreenShare/screensharecanvascontroller.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/roundedpopup.h"
#include "app/Controls/tlabel.h"
#include "app/Controls/tpushbutton.h"
#include "app/Controls/windowdragger.h"
#include "app/Global/windownames.h"
#include "app/Util/iscreenlayer.h"
#include "app/Util/windowsmanager.h"
#include "roomcore/eventtracting.h"
#include "roomcore/handupmanager.h"
#include "roomcore/roommanagerbase.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

ScreenTopBar::ScreenTopBar(QWidget *parent)
    : TWidget(parent)
{
    setObjectName(QStringLiteral("ScreenTopBar"));
    connect(new WindowDragger(this), &WindowDragger::moved, this, &ScreenTopBar::sigMoved);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::FramelessWindowHint
                   | Qt::WindowStaysOnTopHint);
    // Comes before the style sheet, the rounding and the tool bar, which need m_frame and
    // m_toolbarPanel to exist.
    buildForm();
    setScaledQss(QStringLiteral(":/qss/ScreenTopBar"));
    // The frame's corner radius and face (without its slight see-through) as the style
    // sheet draws them.
    RoundedPopup::install(this, m_frame, int(8 * DpiUtil::factor()), QColor(14, 11, 31));
    m_canvasToolbar = ScreenShareCanvasController::instance();

    m_toolBar = new ToolBar(this);
    m_toolBar->setupMenus(nullptr, ToolBar::ScreenShare);
    m_toolBar->updateLayout();
    wireToolBar();
    if (RoomManagerBase::isTeacherRole())
        connect(HandupManager::instance(), &HandupManager::handupChanged, m_toolBar,
                &ToolBar::onHandupChanged);
    // Connected to the process-wide controller rather than to a canvas, so the undo button keeps
    // following when a later share brings a new canvas.
    connect(ScreenShareCanvasController::instance(), &ScreenShareCanvasController::sigCanUndo,
            m_toolBar, &ToolBar::onCanUndo);
    updateToolButtons();
    m_toolbarPanel->layout()->addWidget(m_toolBar);
    // Done after wireToolBar(), so a toggle it causes is already forwarded as sigMouseMode. Slots
    // connected after construction miss it, so the owner has to set the starting mode itself.
    m_toolBar->checkTool(ShapeType::Mouse);

    connect(m_close, &QPushButton::clicked, this, [this] {
        // Emitted first, so directly connected slots have run before the windows manager is asked
        // to stop the share.
        emit sigShareEnded();
        WindowsManager::instance()->onStopShareScreen();
    });
}

void ScreenTopBar::buildForm()
{
    resize(160, 40);
    setLayoutDirection(Qt::LeftToRight);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame2"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(m_frame);

    auto *row = new QHBoxLayout(m_frame);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(20, 0, 20, 0);
    m_title = new TLabel(tr("共享屏幕"), m_frame);
    m_title->setObjectName(QStringLiteral("title"));
    row->addWidget(m_title);
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_toolbarPanel = new QWidget(m_frame);
    m_toolbarPanel->setObjectName(QStringLiteral("toolbar_panel"));
    auto *panelLayout = new QVBoxLayout(m_toolbarPanel);
    panelLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    panelLayout->setSpacing(0);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_toolbarPanel, 0, Qt::AlignHCenter);
    m_close = new TPushButton(m_frame);
    m_close->setObjectName(QStringLiteral("btn_close"));
    m_close->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A dynamic property for style sheet selectors; it is set before setScaledQss() runs, because
    // Qt does not restyle a widget when such a property changes later.
    m_close->setProperty("style", QStringLiteral("close"));
    // The bar's tools take no keyboard focus; the close button alone would keep it and wear
    // a focus frame once the teacher picks a tool.
    m_close->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_close);
}

// Each menu choice stores its value first and then checks the matching tool, so picking a colour,
// width or size also switches to that tool with the new value in place.
void ScreenTopBar::wireToolBar()
{
    connect(m_toolBar, &ToolBar::sigMouseRadioToggled, this, &ScreenTopBar::sigMouseMode);
    // A radio button also reports being switched off; only the on case sets a shape, so the tool
    // being left cannot overwrite the one chosen. The shape is asked for at toggle time: with pen
    // style 3 the pen gives 3 + 2 = 5.
    const auto whenOn = [this](void (ToolBar::*signal)(bool), int (*shapeType)()) {
        connect(m_toolBar, signal, this, [this, shapeType](bool on) {
            if (on)
                m_canvasToolbar->setShapeType(shapeType());
        });
    };
    whenOn(&ToolBar::sigSelectRadioToggled, [] { return 0; });
    whenOn(&ToolBar::sigEraseRadioToggled, [] { return 1; });
    whenOn(&ToolBar::sigPenRadioToggled, [] { return CanvasConfig::instance()->penStyle() + 2; });
    whenOn(&ToolBar::sigTextRadioToggled, [] { return 7; });
    connect(m_toolBar, &ToolBar::sigPenColorChange, this, [this](int rgb) {
        // The int carries the alpha in its top byte: 0x80FF0000 arrives as a negative number, and
        // the cast to QRgb restores red with alpha 128. A value with a zero top byte would give a
        // fully transparent pen.
        m_canvasToolbar->setPenColor(QColor::fromRgba(QRgb(rgb)));
        m_toolBar->checkTool(ShapeType::Pen);
    });
    connect(m_toolBar, &ToolBar::sigPenLineWidthChange, this, [this](int width) {
        m_canvasToolbar->setPenWidth(width);
        m_toolBar->checkTool(ShapeType::Pen);
    });
    connect(m_toolBar, &ToolBar::sigPenStyleChange, this, [this](int style) {
        m_canvasToolbar->setPenStyle(style);
        m_toolBar->checkTool(ShapeType::Pen);
        // Set explicitly because a pen that was already checked need not toggle again, and the
        // canvas would then keep the former pen shape.
        m_canvasToolbar->setShapeType(ShapeType::Pen + style);
    });
    connect(m_toolBar, &ToolBar::sigTextColorChange, this, [this](int rgb) {
        m_canvasToolbar->setTextColor(QColor::fromRgba(QRgb(rgb)));
        m_toolBar->checkTool(ShapeType::Text);
    });
    connect(m_toolBar, &ToolBar::sigTextFontSizeChange, this, [this](int size) {
        m_canvasToolbar->setTextSize(size);
        m_toolBar->checkTool(ShapeType::Text);
    });
    connect(m_toolBar, &ToolBar::sigUndoClicked, this, [this] { m_canvasToolbar->undo(); });
    connect(m_toolBar, &ToolBar::sigEraserMenuClicked, this, [this] {
        m_canvasToolbar->clearBoard();
        updateToolButtons();
    });
    connect(m_toolBar, &ToolBar::sigTabClicked, this, &ScreenTopBar::onTabClicked);
}

// Looks the button up by object name at any depth; a name that matches no QPushButton is silently
// ignored, so a misspelt one goes unnoticed.
void ScreenTopBar::enableButton(const char *name, bool enabled)
{
    if (auto *button = m_toolBar->findChild<QPushButton *>(QLatin1String(name)))
        button->setEnabled(enabled);
}

void ScreenTopBar::updateToolButtons()
{
    for (const char *name : { "radio_select", "radio_pen", "radio_text", "radio_erase" })
        enableButton(name, true);
    enableButton("btn_undo", m_canvasToolbar->canUndo());
    // No pictures are placed on a shared screen.
    enableButton("btn_image", false);
}

void ScreenTopBar::onTabClicked(TabType type)
{
    switch (type) {
    case TabPushWeb:
        if (!WindowsManager::findWidget(WindowName::PushWebDialog)) {
            auto *dialog
                = new PushWebDialog(WindowsManager::findWidget(WindowName::ClassRoomWidget), false);
            dialog->show();
            // Comes after show(), when the dialog has its native window, so the layer can count it
            // among the windows to leave out.
            if (IScreenLayer *layer = WindowsManager::instance()->screenLayer())
                layer->updateExcludeWindows();
        }
        break;
    case TabScreenShare:
        EventTracting::sendEvent(QStringLiteral("ScreenSharing"), EventTracting::DeviceNone,
                                 QString(), EventTracting::StageNone, EventTracting::RosterNone,
                                 QString());
        WindowsManager::instance()->onShareScreen();
        break;
    case TabAudio:
        if (QWidget *player
            = findOrCreateAudioPlayerDialog(WindowName::AudioPlayerDialog, nullptr, true)) {
            if (player->isMinimized())
                player->showNormal();
            // The player lists the teacher's own files: it stays out of a running share.
            if (IScreenLayer *layer = WindowsManager::instance()->screenLayer())
                layer->updateExcludeWindows();
        }
        break;
    default:
        break;
    }
}

// Works from the innermost layout outwards: each one caches its size hint, and adjustSize() would
// otherwise fit the bar to the width it had before the tools were shown or hidden.
void ScreenTopBar::setToolBarVisible(bool visible)
{
    m_toolBar->setVisible(visible);
    // The layouts learn of the change only from the event loop; the size is wanted now.
    m_toolbarPanel->layout()->invalidate();
    m_toolbarPanel->updateGeometry();
    m_frame->layout()->invalidate();
    m_frame->updateGeometry();
    layout()->invalidate();
    adjustSize();
}
