#pragma once

class DStateButton;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;

// The widgets of the hand-up menu, built in code with the names its style sheet selects:
// the tip ("area_tip": the nickname, "举手了", the stage and microphone buttons) above the
// list ("frame": the title row with the close button, then the table of raised hands).
class HandUpMenuForm
{
public:
    // Builds the widgets into the menu (which gets a layout) and sizes them for the DPI factor.
    void setupUi(QWidget *menu);
    // The three states of a microphone button: 1 speaking, 0 muted, -1 failed.
    static void setupMicrophoneButton(DStateButton *button);

    QVBoxLayout *verticalLayout_2 = nullptr;
    QWidget *area_tip = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *l_name = nullptr;
    QLabel *l_handuped = nullptr;
    QPushButton *btn_stage = nullptr;
    DStateButton *tipMicrophone = nullptr;
    QFrame *frame = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *widget = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *l_title = nullptr;
    QPushButton *btn_close = nullptr;
    QTableWidget *handup_students = nullptr;
};
