#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

#include <memory>

class PlaybackController;

namespace Ui {
class PlayBackDialog;
}

// The window that plays the recorded parts of a past class one after another, with its
// control bar always shown at the bottom.  The session runs it modally.
class PlayBackDialog : public QDialog
{
    Q_OBJECT
public:
    PlayBackDialog(QWidget *parent, const QMap<short, QString> &videoList);
    ~PlayBackDialog() override;

    void playVideoAt(int index);
    int currentIndex() const;
    PlaybackController *controller() const { return m_controller; }

private:
    void initUi();

    std::shared_ptr<Ui::PlayBackDialog> m_ui;
    PlaybackController *m_controller = nullptr;
};
