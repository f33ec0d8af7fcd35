#pragma once

class AudioPlayerSlider;
class QFrame;
class QLabel;
class QListView;
class QWidget;
class TPushButton;
class TToolButton;
class TWidget;

// The background-music player's form: a title bar, the playlist with its open button,
// the progress slider and the control row.  Object names are the selectors of
// ":/qss/AudioPlayerDialog".
class AudioPlayerForm
{
public:
    void setupUi(QWidget *dialog);

    QWidget *ui_header = nullptr;
    QLabel *title_label = nullptr;
    TToolButton *btn_min = nullptr;
    TToolButton *btn_close = nullptr;
    QFrame *frame = nullptr;
    QWidget *widget_list = nullptr;
    QLabel *lb_playlist = nullptr;
    QListView *listView = nullptr;
    TPushButton *btn_open = nullptr;
    AudioPlayerSlider *slider_player = nullptr;
    TWidget *widget = nullptr;
    TToolButton *btn_play = nullptr;
    QLabel *lb_time = nullptr;
    TToolButton *btn_volume = nullptr;
    TToolButton *btn_loop = nullptr;
};
