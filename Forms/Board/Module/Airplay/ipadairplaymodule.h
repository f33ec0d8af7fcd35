#pragma once

#include <QWidget>

// Least form: the iPad mirroring page, only what the page stack relays.
class IpadAirplayModule : public QWidget
{
    Q_OBJECT
public:
    explicit IpadAirplayModule(QWidget *parent);

signals:
    void sigStartAirplay();
    void sigStopAirplay();
};
