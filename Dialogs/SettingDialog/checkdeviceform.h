#pragma once

class CameraPreview;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The widgets of the settings' general page, built in code under the object names its
// style sheet (":/qss/CheckDevice") selects on.  Which rows a role sees is the page's
// business; the form only builds them.
class CheckDeviceForm
{
public:
    void setupUi(QWidget *page);

    QWidget *frame = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;

    QLabel *label_4 = nullptr;
    QComboBox *combo_camera = nullptr;
    QCheckBox *btn_main_mirror = nullptr;

    QWidget *group_second = nullptr;
    QLabel *label_5 = nullptr;
    QCheckBox *check_minor = nullptr;
    QComboBox *combo_camera_2 = nullptr;
    QCheckBox *btn_minor_mirror = nullptr;
    QWidget *camera_preview = nullptr;
    CameraPreview *second_camera = nullptr;

    QLabel *label_2 = nullptr;
    QComboBox *combo_microphone = nullptr;
    QLabel *label_6 = nullptr;
    QCheckBox *check_nc = nullptr;

    QWidget *area_mix = nullptr;
    QLabel *label_7 = nullptr;
    QCheckBox *check_mixoutput = nullptr;
    QLabel *label_mixout_notice = nullptr;

    QLabel *label_3 = nullptr;
    QProgressBar *progressBar = nullptr;

    QLabel *label = nullptr;
    QComboBox *combo_speaker = nullptr;
    QPushButton *btn_speaker_test = nullptr;

    QWidget *focus_mode_panel = nullptr;
    QLabel *lbl_focus_mode = nullptr;
    QCheckBox *check_focus_mode = nullptr;
    QLabel *label_focus_mode_tip = nullptr;

    QWidget *group_screen_gdi = nullptr;
    QWidget *group_srceen_gdi = nullptr;
    QCheckBox *check_screen_gdi = nullptr;
};
