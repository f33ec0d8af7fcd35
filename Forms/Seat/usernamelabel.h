#pragma once

#include <QLabel>

// The member's name on a seat tile.  The strip it sits in is narrower than many names
// (and narrower still in a small tile): what does not fit ends in an ellipsis instead of
// being cut off mid-letter.  text() stays the whole name it was given.
class UserNameLabel : public QLabel
{
    Q_OBJECT
public:
    explicit UserNameLabel(QWidget *parent = nullptr);

    // Room for the ellipsis: the strip may give the name less than all of it.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
