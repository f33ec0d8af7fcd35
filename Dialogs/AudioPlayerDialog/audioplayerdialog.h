#pragma once

#include "Dialogs/AudioPlayerDialog/audioplayerform.h"
#include "app/Controls/tdialog.h"

#include <QModelIndex>
#include <QPointer>

class QStandardItem;
class QStandardItemModel;
class VolumeWidget;

// The teacher's background-music player: a small always-on-top window with a playlist
// (the class's music, then files the teacher adds) whose files the RTC engine's audio
// mixing plays locally and into the class.  One per process, found by its object name
// "AudioPlayerDialog"; closing it stops the music and only hides it.
class AudioPlayerDialog : public TDialog
{
    Q_OBJECT
public:
    explicit AudioPlayerDialog(QWidget *parent = nullptr);
    ~AudioPlayerDialog() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void onOpenBtnClicked();
    void onPlayBtnClicked(bool checked);
    void onSwitchLoop(bool checked);
    void onMuteVolume(bool checked);
    void onVolumeChanged(int value);
    void onProgressChanged(int seconds);
    void onAudioMixingTimestampUpdate(quint64 timestamp_ms);
    void onAudioMixingStateChanged(int state, int error_code);
    void onListViewDoubleClicked(QModelIndex index);
    void updateAudioList();
    void onClosed();

private:
    void addPlaylistItem(const QString &name, const QString &path, bool append);
    void playCurrent();
    void resetPlayer();
    void setPlayChecked(bool checked, bool quiet);
    void showVolumeWidget();

    AudioPlayerForm ui;
    VolumeWidget *volumeWidget = nullptr;
    QStandardItemModel *playlist = nullptr;
    QStandardItem *current = nullptr;
    int loopCount = 1;
    qint64 position = 0;
    qint64 duration = 0;
    int volume = 50;
};
