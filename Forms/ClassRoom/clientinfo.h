#pragma once

#include <QWidget>

namespace Ui {
class ClientInfo;
}

// Pop-up with the identifiers of the running class, which the user can copy for support.
// The values are read once, when the panel is made; closing hides it for the next show.
class ClientInfo : public QWidget
{
    Q_OBJECT

public:
    explicit ClientInfo(QWidget *parent = nullptr);
    ~ClientInfo() override;

public slots:
    // Puts the seven rows, caption and value, on the clipboard and closes the panel.
    void on_btn_copy_clicked();
    void on_btn_close_clicked();

private:
    Ui::ClientInfo *ui = nullptr;
};
