#include "Dialogs/VideoSelectDialog/videoselectdialog.h"
#include "ui_videoselectdialog.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/toastplacement.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"
#include "roomcore/eventtracting.h"
#include "roomcore/teacherlocalvideomanager.h"

#include <QFont>
#include <QListWidgetItem>
#include <QPushButton>
#include <QToolButton>

VideoSelectDialog::VideoSelectDialog(QWidget *parent)
    : TDialog(parent, true)
    , ui(new Ui::VideoSelectDialog)
{
    setObjectName(WindowName::VideoSelectDialog);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->setupUi(this);

    setScaledFixedSize(340, 329);
    ui->titleWidget->setFixedHeight(scaled(40));
    ui->marginWidget->setFixedHeight(scaled(10));
    ui->list->setSpacing(8);
    // A long name is cut at the list's edge rather than widening the list under a bar.
    ui->list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->list->setTextElideMode(Qt::ElideRight);
    setScaledQss(QStringLiteral(":/qss/VideoSelectDialog"));

    connectClose(ui->btn_close);
    ui->ok->setEnabled(false);
    connect(ui->list, &QListWidget::clicked, this, &VideoSelectDialog::on_table_clicked);
    connect(ui->ok, &QPushButton::clicked, this, &VideoSelectDialog::onOk);
}

VideoSelectDialog::~VideoSelectDialog()
{
    delete ui;
}

void VideoSelectDialog::onGetVideoList()
{
    const QMap<int, VideoInfo> videos = TeacherLocalVideoManager::instance()->videoMap();
    QFont font;
    font.setPointSize(11);
    // Rows follow the keys 0 .. n-1; a missing key shows as an empty row.
    for (int key = 0; key < videos.size(); ++key) {
        auto *item = new QListWidgetItem(videos.value(key).name, ui->list);
        item->setFont(font);
    }
}

void VideoSelectDialog::on_table_clicked(QModelIndex index)
{
    const QMap<int, VideoInfo> videos = TeacherLocalVideoManager::instance()->videoMap();
    if (index.row() < videos.size()) {
        m_info = videos.value(index.row());
    }
    ui->ok->setEnabled(true);
}

void VideoSelectDialog::onOk()
{
    // A pushed web page covers the board: the video would play unseen beneath it.
    if (WindowsManager::findWidget(WindowName::PushWebDialog)) {
        showToast(tr("please close push web"));
        return;
    }
    EventTracting::sendClientcommonEvent(QStringLiteral("LiveVideoChoose"), QString());
    emit sigVideoClicked(m_info);
    accept();
}
