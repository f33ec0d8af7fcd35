#pragma once

#include <QLabel>

// Least form: the "+1" of a new trophy stands over the tile for 800 ms, then
// sigTrophyFinished.
class UserPlusTrophyWidget : public QLabel
{
    Q_OBJECT
public:
    explicit UserPlusTrophyWidget(QWidget *parent = nullptr);

    void play();

signals:
    void sigTrophyFinished();
};
