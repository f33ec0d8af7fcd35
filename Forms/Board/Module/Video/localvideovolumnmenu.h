#pragma once

#include "app/Controls/twidget.h"

namespace Ui {
class LocalVideoVolumnMenu;
}

// The local video's volume pop-up: a vertical slider 0..100 over a panel, shown above the
// play bar's volume button while the pointer is on either.
class LocalVideoVolumnMenu : public TWidget
{
    Q_OBJECT
public:
    explicit LocalVideoVolumnMenu(QWidget *parent);
    ~LocalVideoVolumnMenu() override;

    int volume() const;
    void setVolume(int volume);
    // The volume before muting; 0 while not muted.
    int savedVolume() const { return m_savedVolume; }
    void setSavedVolume(int volume) { m_savedVolume = volume; }

signals:
    void sigVolumnChange(int volume);

public slots:
    void volumnChange();
    void slotVolumnClick(int value);

private:
    Ui::LocalVideoVolumnMenu *ui = nullptr;
    int m_savedVolume = 0;
};
