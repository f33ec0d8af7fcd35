#pragma once

#include <QWidget>

class QCheckBox;

// The hand-up options page of the settings dialog (teacher): whether a raised hand shows
// its student at once, sounds, and pops up a floating notice.  Each switch is stored in
// LocalSetting as it is clicked; the seats and the hand-up menu read it from there.
class OtherSetting : public QWidget
{
    Q_OBJECT
public:
    explicit OtherSetting(QWidget *parent);

public slots:
    void on_btn_handup_auto_show_clicked(bool checked);
    void on_btn_handup_sound_clicked(bool checked);
    void on_btn_handup_tip_clicked(bool checked);

private:
    QCheckBox *addRow(const char *panelName, const char *labelName, const QString &text,
                      const char *boxName, bool checked);
};
