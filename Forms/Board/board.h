#pragma once

#include "roomcore/pushwebprotocol.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class CanvasController;
class QPushButton;
class ToolBar;

// The board host: the whiteboard page with its canvas, wired to the role's board
// controller so that what is drawn travels to the class.  Least form: one board page;
// the courseware pages and tabs come with the board's own work.
class Board : public QWidget
{
    Q_OBJECT
public:
    Board(QWidget *parent, ToolBar *toolBar);
    ~Board() override;

    // The button that brings the teacher's tool bar back after it was hidden.
    QWidget *openToolbarButton() const;
    CanvasController *controller() const { return m_controller; }

public slots:
    void onDragToBoard(bool draging);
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
    void sigSelectPPT(int index);
    void sigThumbnailSelect(int index);

private:
    void relayToolBar();
    void giveToolBarItsDialogs();

    QPointer<ToolBar> m_toolBar;
    CanvasController *m_controller = nullptr;
    QPushButton *m_openToolbarButton = nullptr;
};
