#pragma once

#include "Canvas/tabtype.h"
#include "app/Controls/twidget.h"

class IToolbar;
class QFrame;
class TLabel;
class TPushButton;
class ToolBar;

// The floating bar over a running screen share: the title, the drawing tool bar in its
// screen-share mode (driving the share canvas), the push-web, background-music and new
// source entries of its tab menu, and the close button that ends the share.  It can be
// dragged anywhere.
class ScreenTopBar : public TWidget
{
    Q_OBJECT
public:
    explicit ScreenTopBar(QWidget *parent);

    // The tools are shown only while a share runs; the bar fits its contents.
    void setToolBarVisible(bool visible);

signals:
    // The tool bar's mouse tool was switched on (clicks pass to the shared programs) or off.
    void sigMouseMode(bool on);
    // The user dragged the bar.
    void sigMoved();
    // The close button was pressed.
    void sigShareEnded();

protected:
private:
    void buildForm();
    void wireToolBar();
    void updateToolButtons();
    void onTabClicked(TabType type);
    void enableButton(const char *name, bool enabled);

    QFrame *m_frame = nullptr;
    TLabel *m_title = nullptr;
    QWidget *m_toolbarPanel = nullptr;
    TPushButton *m_close = nullptr;
    ToolBar *m_toolBar = nullptr;
    IToolbar *m_canvasToolbar = nullptr;
};
