#pragma once

#include "app/Controls/tdialog.h"
#include "roomcore/videoinfo.h"

#include <QModelIndex>

namespace Ui {
class VideoSelectDialog;
}

// Lets the teacher pick one of the class's prepared local videos to play on the board.
class VideoSelectDialog : public TDialog
{
    Q_OBJECT

public:
    explicit VideoSelectDialog(QWidget *parent = nullptr);
    ~VideoSelectDialog() override;

signals:
    void sigVideoClicked(VideoInfo m_info);

public slots:
    void on_table_clicked(QModelIndex index);
    // Fills the list from the class's videos; the opener calls it once after construction.
    void onGetVideoList();

private:
    void onOk();

    Ui::VideoSelectDialog *ui = nullptr;
    VideoInfo m_info;
};
