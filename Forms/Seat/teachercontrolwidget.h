#pragma once

#include "app/Controls/twidget.h"

class QPushButton;

// The class-wide buttons over the teacher's own tile, shown while the teacher hovers it:
// open or close every student's microphone, and a trophy for every student at once.  (A
// fourth button, everyone off the seats, is kept hidden.)
class TeacherControlWidget : public TWidget
{
    Q_OBJECT
public:
    explicit TeacherControlWidget(QWidget *parent = nullptr);

public slots:
    void on_all_mic_open_btn_clicked();
    void on_all_mic_close_btn_clicked();
    void on_all_go_out_btn_clicked();
    void on_all_add_cup_btn_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
};
