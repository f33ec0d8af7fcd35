#pragma once

#include "Canvas/tabtype.h"
#include "roomcore/pushwebprotocol.h"
#include "roomcore/roomstatusprotocolparser.h"
#include "roomcore/videoinfo.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <initializer_list>

class BoardCenterLayer;
class CanvasController;
class IToolbar;
class PageWidget;
class QDrag;
class QLabel;
class QPushButton;
class StudentSelectDlg;
class ToolBar;
class UserWidget;

// The board in the middle of the classroom window: the page stack with its tabs, the
// centre layer, the members' stage tiles and an overlay that catches drags.  It follows the
// room status (the page the teacher shows), routes the teacher's tool bar to the canvas of
// the page on show, takes seat tiles dropped on it as stage-up requests and, in a preview
// class, ends the preview before the class begins.
class Board : public QWidget
{
    Q_OBJECT
public:
    Board(QWidget *parent, ToolBar *toolBar);
    ~Board() override;

    // The button that brings the teacher's tool bar back after it was hidden.
    QWidget *openToolbarButton() const;
    // The whiteboard's controller.
    CanvasController *controller() const;

    // A member's tile laid on the board (on stage).
    void attachUserWidget(UserWidget *tile);
    // Arms the preview countdown: the preview ends 30 minutes before the next class.
    void initPreview();
    void resetToolbar();
    void applyTabState(int tabId);
    void enterMirrorShare();
    void leaveMirrorShare();
    // The teacher's choice in the tab menu: its tool, dialog, page or share.
    void onTabMenuClicked(TabType type);

public slots:
    void onDragToBoard(bool draging);
    void onChangeTabPage(int tabID);
    void onUploadImage(bool succ, bool bUpload, const QString &path, const QString &url);
    void onAddNewTab();
    void createSelectCoursewareDialog(int type = 0);
    void createSurfDialog();
    void onOpenInnerLink(const QString &url, const QString &title);
    void onAnalyseWeiqiQuiz();
    void onInitWeiqTab(const QString &url, const QString &title);
    void createInteractive();
    void onInitTeacherInteractiveTab(int index);
    void createIpadAirplay();
    void onStartAirplay();
    void onStopAirplay();
    void createSelectPdfDialog();
    void onInitPdfTab();
    void createTeacherPushWebDialog(PushWebProtocol::Type type, const QString &url,
                                    const QString &title, const QJsonObject &data, qint64 startTime,
                                    bool isSurf = false);
    void createTimerConfigDialog();
    void createAnswerSheetDialog();
    void createLocalVideo(const VideoInfo &info, bool triggerByUI);
    void onInitLocalVideoTab(const VideoInfo &info);
    void startScreenShare();
    void createSelectStudentWidget();
    void createCloudDialog();
    void onActivedRoomStatus();
    void onInitStartTime(qint64 startTime);
    void onInitStatus(const RoomStatusProtocolParser &p);
    void onStatusChanged(const RoomStatusProtocolParser &p);
    void onInited();
    void onUpdateShareMode();
    void onOpenCloudFile(int resId, int type);
    // The tab menu's cloud disk: brings the open cloud-disk dialog forward, or opens one
    // over the classroom window.
    void openCloudDisk();

signals:
    void sigDownStage(const QString &userId);
    void sigInitPushWebTab(PushWebProtocol::Type type, const QString &url, const QString &title,
                           const QJsonObject &data);
    void sigClosePushWeb();
    void sigScreenMode(bool on);
    void sigInitThumbnail(int total);
    void sigShowThumbnail(bool show);
    void sigThumbnailSelect(int index);
    void sigSelectPPT(int index);
    // The preview has run out: the classroom closes it.
    void sigClosePreview();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // A tool that clashes with the one asked for: while open() holds the request is
    // refused with the toast (a text of the "Board" context; none refuses silently).
    struct ToolClash
    {
        std::function<bool()> open;
        const char *toast = nullptr;
    };
    // One tool at a time: the first clash that holds refuses the request.
    bool refusedWhile(std::initializer_list<ToolClash> clashes);
    std::function<bool()> tabOpen(int tabId) const;
    void wireToolBar();
    void wireToolBarSignals();
    void wirePageStack();
    void wireRoom();
    void giveToolBarItsDialogs();
    void startStageDrag(UserWidget *tile, const QPoint &pos);
    void onStageUserRemoved(const QString &userId);
    void onPreviewTimeout();
    void onPreviewTick();
    void onMicControl(bool enable);
    void selectSlides();
    void setPlayBarVisible(bool visible);
    // Runs the action on the tool target; a page without a canvas takes none.
    template<typename Action>
    void onTarget(Action action)
    {
        if (m_toolTarget)
            action(m_toolTarget);
    }

    QPushButton *m_openToolbarButton = nullptr;
    PageWidget *m_pageWidget = nullptr;
    QWidget *m_overlay = nullptr;
    BoardCenterLayer *m_centerLayer = nullptr;
    QPointer<ToolBar> m_toolbar;
    // A student's view of the teacher's random picker; none for the teacher.
    StudentSelectDlg *m_studentSelectDlg = nullptr;
    // What the tool bar acts on: the canvas of the page on show; null for a page without
    // one.
    IToolbar *m_toolTarget = nullptr;
    bool m_isPreview = false;
    QLabel *m_previewTip = nullptr;
    QTimer m_previewTimer;
    QTimer m_countdownTimer;
    QString m_previewText;
    QString m_endText;
    bool m_seatLayout = true;
    bool m_airplayStarted = false;
    QPointer<QDrag> m_drag;
    QString m_dragUserId;
    int m_previewCounter = 10;
};
