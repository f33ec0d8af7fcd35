#pragma once

#include <QDialog>

#include <memory>

class ReplayMainWidget;

namespace Ui {
class ReplayWidget;
}

// The window of the replay of a past class: its own title bar (class title, minimise,
// maximise, close) over the replay page.  Shown maximised at once; the session runs it
// modally and closing it ends the replay.
class ReplayWidget : public QDialog
{
    Q_OBJECT
public:
    explicit ReplayWidget(QWidget *parent = nullptr);
    ~ReplayWidget() override;

    ReplayMainWidget *page() const;

    void onNetworkDisconnected();

signals:
    // The viewer has reached the last ten minutes of the replay.
    void sigReplayReached();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onMaxClicked();

    std::unique_ptr<Ui::ReplayWidget> m_ui;
    bool m_maximised = false;
};
