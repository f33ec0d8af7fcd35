#pragma once

#include "roomcore/pushwebprotocol.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class Board;
class BoardHandup;
class BoardSeatlLayout;
class BoardStudentPen;
class BoardStudentText;
class ChatTabWidget;
class MainPanelLayout;
class PPTThumbnail;
class PushWebModule;
class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class SeatingWidget;
class ToolBar;

// The central panel of the classroom window below its title bar: the board with the
// seats, the teacher's chat column and tool bar or the student's floating buttons, the
// courseware loading page shown before class and a web page the teacher pushes.
class MainPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MainPanel(QWidget *parent = nullptr);
    ~MainPanel() override;

    // The loading page: shown with its progress, the skip button offered after skipDelayMs.
    void startCoursewareDownload(int skipDelayMs);
    void setCoursewareDownloadProgress(qint64 received, qint64 total);
    // 0 hides the loading page; any other code shows the failure with retry and enter.
    void setCoursewareDownloadResult(int code);
    // The treasure a student finds on entering; nothing for the teacher.
    void showTreasureEffect();

    Board *board() const { return m_board; }
    SeatingWidget *seating() const { return m_seats; }
    // The teacher's slide strip; null for a student or a class without slide pictures.
    PPTThumbnail *thumbnail() const { return m_thumbnail; }

signals:
    void sigClickRetry();
    void sigClickEnter();

public slots:
    void on_btn_retry_clicked();
    void on_btn_cancel_clicked();
    void on_btn_skip_and_join_clicked();
    void onInitPushWebTab(PushWebProtocol::Type type, const QString &url, const QString &title,
                          const QJsonObject &data);
    void closePushWebModule();
    void onScreenMode(bool on);
    void onShowHideSeating(int state);
    void onTeacherNotifyAdd(const QString &msgId, qint64 time, const QString &msg);
    void onCupChanged(const QString &userId, int cups);
    void onShowThumbnail(bool show);
    void onShowSkipButton();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLoadingPage();
    void buildTeacherParts();
    void buildStudentParts();
    void connectParts();
    void buildThumbnail();
    void connectTeacherLists();
    void slidePushWebOut();
    void slidePushWebIn();
    void showAward(bool cup, int lifeMs);

    MainPanelLayout *m_layout = nullptr;
    BoardSeatlLayout *m_boardSeatLayout = nullptr;
    Board *m_board = nullptr;
    SeatingWidget *m_seats = nullptr;
    ChatTabWidget *m_chat = nullptr;
    PPTThumbnail *m_thumbnail = nullptr;
    QString m_pptImageUrl; // read when the panel was built
    // The board shows its slide page (the last word of Board::sigShowThumbnail): the strip
    // is shown only then, also when its thumbnails are ready while another page shows.
    bool m_slidesPageShown = true;
    QWidget *m_boardSeatContainer = nullptr;
    QCheckBox *m_seatToggle = nullptr;
    PushWebProtocol::Type m_pushWebType = PushWebProtocol::OverBoard;
    PushWebModule *m_pushWebModule = nullptr;
    QPushButton *m_pushWebButton = nullptr;
    BoardHandup *m_handup = nullptr;
    BoardStudentPen *m_pen = nullptr;
    BoardStudentText *m_text = nullptr;
    ToolBar *m_toolBar = nullptr;
    QTimer m_skipTimer;

    // The loading page.
    QWidget *m_areaLoading = nullptr;
    QFrame *m_frameLoading = nullptr;
    QWidget *m_areaDownload = nullptr;
    QWidget *m_areaFailed = nullptr;
    QLabel *m_labFailed = nullptr;
    QLabel *m_labProgress = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_btnSkipAndJoin = nullptr;
};
