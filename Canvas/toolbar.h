#pragma once

#include "Canvas/tabtype.h"
#include "app/Controls/twidget.h"

#include "roomcore/videoinfo.h"

#include <QTimer>
#include <QVector>

#include <functional>

class EraserMenu;
class HandUpMenu;
class PenMenu;
class QDialog;
class QPropertyAnimation;
class QPushButton;
class TabMenu;
class TextMenu;

// The teacher's drawing and classroom tool bar.  Every choice leaves as a signal; the
// owner relays it to the canvas of the page on show.  Menus open while the pointer rests
// on their button and close 100 ms after it leaves button and menu (the pen menu stays
// while pinned).
class ToolBar : public TWidget
{
    Q_OBJECT
public:
    explicit ToolBar(QWidget *parent = nullptr);
    ~ToolBar() override;

    // Where the bar stands; setupMenus takes it as an int.
    enum Mode {
        Classroom = 0, // menus open upwards, children of menuParent
        ScreenShare = 1, // the screen-share bar: menus open downwards, top-level
    };
    void setupMenus(QWidget *menuParent, int mode);
    void updateLayout();
    // Checks the tool button of a shape type (select, eraser, pen, text, mouse) and unchecks
    // the others.
    void checkTool(int type);
    void hidePenMenu();
    void raiseMenus();
    // The board-tab entries of the tab menu, under the mouse pointer.
    void showTabMenu();
    // Shows the roster window "RosterDialog" when hidden and hides it when shown; makes
    // one with parent, centred on the primary screen, when none exists.
    void toggleRosterDialog(QWidget *parent);

    // The dialogs of the classroom that the tool bar opens, made by their owner's layer:
    // the roster dialog (unshown), and the local-video choice, filled, which calls chosen
    // with the video picked.
    using RosterDialogFactory = std::function<QWidget *(QWidget *parent)>;
    using VideoDialogFactory
        = std::function<QDialog *(QWidget *parent, std::function<void(const VideoInfo &)> chosen)>;
    void setRosterDialogFactory(RosterDialogFactory factory);
    void setVideoDialogFactory(VideoDialogFactory factory);

    TabMenu *tabMenu() const { return m_tabMenu; }
    // Unchecks btn_handup (the hand-up menu was closed from inside).
    void uncheckHandupButton();

public slots:
    void onCanUndo(bool canUndo);
    // Lets the teacher pick a picture of at most 5 MB and uploads it.
    void onSelectImage(bool checked = false);
    // A member raised (true) or lowered (false) a hand: the hand-up button flashes while
    // hands are up, and the menu is placed for its tip.
    void onHandupChanged(const QString &userId, bool handup);

signals:
    void sigMouseRadioToggled(bool checked);
    void sigSelectRadioToggled(bool checked);
    void sigPenRadioToggled(bool checked);
    void sigEraseRadioToggled(bool checked);
    void sigTextRadioToggled(bool checked);
    void sigUndoClicked(bool checked);
    void sigEraserMenuClicked(QWidget *eraserMenu);
    void sigPenColorChange(int argb);
    void sigPenLineWidthChange(int width);
    void sigPenStyleChange(int style);
    void sigTextColorChange(int argb);
    void sigTextFontSizeChange(int size);
    void sigInteractiveClicked(int index);
    void sigSetUserStageUp(const QString &userId);
    void sigTabClicked(TabType type);
    void sigVideoClicked(const VideoInfo &info);
    void sigHideToolbarClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *addButton(const char *name, int width, bool checkable, const QString &tip);
    void wireToolButton(QPushButton *button, void (ToolBar::*signal)(bool), const char *event,
                        bool eventOnlyWhenChecked);
    // A menu that opens while the pointer rests on its button and hides when hideTimer
    // (100 ms, started when the pointer leaves button and menu) runs out.
    void adoptHoverMenu(QWidget *menu, QTimer *hideTimer);
    void showMenuAtButton(QWidget *menu, QWidget *button, QTimer *timer, bool show, bool centred);
    void hidePenMenuUnlessPinned();
    void setupHandupFlash();
    void setupHandUpMenu(QWidget *menuParent);
    // Moves the hand-up menu over btn_handup; lift: pixels between the button and the menu
    // in the classroom.
    void placeHandUpMenu(int lift);
    void setupTextAndTabMenus(QWidget *menuParent);
    QVector<QWidget *> menus() const;
    void onVideoReleased();
    void onRosterClicked();

    int m_mode = Classroom;
    QWidget *m_frame = nullptr;
    QWidget *m_frame2 = nullptr;
    QPushButton *m_hideRight = nullptr;
    QPushButton *m_mouse = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_pen = nullptr;
    QPushButton *m_erase = nullptr;
    QPushButton *m_text = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_image = nullptr;
    QPushButton *m_video = nullptr;
    QPushButton *m_tab = nullptr;
    QPushButton *m_interactive = nullptr;
    QPushButton *m_roster = nullptr;
    QPushButton *m_handup = nullptr;
    QPushButton *m_hide = nullptr;
    PenMenu *m_penMenu = nullptr;
    EraserMenu *m_eraserMenu = nullptr;
    HandUpMenu *m_handUpMenu = nullptr;
    QPropertyAnimation *m_handupFlash = nullptr;
    TextMenu *m_textMenu = nullptr;
    TabMenu *m_tabMenu = nullptr;
    QTimer m_penTimer;
    QTimer m_eraserTimer;
    QTimer m_textTimer;
    QTimer m_tabTimer;
    RosterDialogFactory m_rosterDialogFactory;
    VideoDialogFactory m_videoDialogFactory;
};
