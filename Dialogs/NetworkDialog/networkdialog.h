#pragma once

#include "app/Controls/twidget.h"

namespace Ui {
class NetworkDialog;
}

// Small dark box with the network quality word and the delay, shown while the pointer
// rests on the title bar's network indicator.
class NetworkDialog : public TWidget
{
    Q_OBJECT

public:
    explicit NetworkDialog(QWidget *parent = nullptr);
    ~NetworkDialog() override;

    // grade: 1 excellent, 2 normal, 3 bad; any other grade empties the word and keeps
    // the colours.
    void setNetworkStatus(int delay, int grade);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::NetworkDialog *ui = nullptr;
};
