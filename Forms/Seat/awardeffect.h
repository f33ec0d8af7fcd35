#pragma once

#include <QLabel>

// The award animation over the main panel: a cup, or the treasure a student finds on
// entering.  Least form: a still picture in the middle of the parent.
class AwardEffect : public QLabel
{
    Q_OBJECT
public:
    AwardEffect(QWidget *parent, bool cup, bool withSound);

    void showEffect();
};
