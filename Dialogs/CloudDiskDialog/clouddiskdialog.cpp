/*
 * Hosts a web view with a script bridge and loads the cloud-disk address into it. The page's
 * upload reports arrive through the bridge and set a flag that decides how a close request is
 * handled: the user's goes through reject(), which may ask first, while the page's goes straight
 * to closeNow().
 */
#include "Dialogs/CloudDiskDialog/clouddiskdialog.h"
#include "ui_clouddiskdialog.h"

#include "BaseWidgets/dwebengineview.h"
#include "Dialogs/CloudDiskDialog/clouddiskjsbridge.h"
#include "Dialogs/ConfirmDialog/confirmdialog.h"
#include "app/Global/windownames.h"
#include "app/Util/commonhelper.h"
#include "roomcore/classroommodel.h"
#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/usermanager.h"

#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <glog/logging.h>

CloudDiskDialog::CloudDiskDialog(QWidget *parent)
    : TDialog(parent, true)
    , m_ui(new Ui::CloudDiskDlg)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    m_ui->setupUi(this);
    setObjectName(WindowName::CloudDiskDialog);

    setScaledFixedSize(750, 500);
    m_ui->title->setFixedHeight(scaled(50));

    // Created without a parent, because adding it to the layout gives it one; the bridge then
    // belongs to the view.
    m_view = new DWebEngineView(UserManager::isTeacherRole(), nullptr);
    m_ui->verticalLayout_2->addWidget(m_view);
    m_bridge = new CloudDiskJsBridge(m_view);
    m_view->setJsBridge(m_bridge);
    setScaledQss(QStringLiteral(":/qss/CloudDiskDialog"));

    connect(m_ui->btn_close, &QPushButton::clicked, this, &CloudDiskDialog::reject);
    connect(m_bridge, &CloudDiskJsBridge::closeCloudDlgSig, this, &CloudDiskDialog::closeNow);
    connect(m_bridge, &CloudDiskJsBridge::sigCloudStateChange, this,
            [this](bool uploading) { m_uploading = uploading; });
    const auto logFinished = [] {
        LOG(INFO) << "Load url finished";
    };
    connect(m_view, &DWebEngineView::loadFinished, this, logFinished);
    connect(m_view, &DWebEngineView::sigTimerout, this, logFinished);

    // Loaded last, once the bridge and the connections are in place, so that no early message or
    // load signal is missed.
    loadCloudPage();
}

CloudDiskDialog::~CloudDiskDialog()
{
    delete m_ui;
}

void CloudDiskDialog::loadCloudPage()
{
    // The class's own cloud disk, as the room names it.
    QString address = ConfigManager::getTestConfig(QStringLiteral("cloudUrl"));
    // A test setting takes precedence; the room's address is used when that setting is empty.
    // There may be no room model yet, and then the dialog stays blank.
    if (address.isEmpty()) {
        if (const std::shared_ptr<ClassroomModel> model
            = DataCenter::instance()->getClassroomModel())
            address = model->cloudDiskUrl;
    }
    if (address.isEmpty()) {
        LOG(WARNING) << "the class has no cloud disk to show";
        return;
    }
    LOG(INFO) << "loadURL" << address.toStdString();
    const QString local = toLocalWebModuleUrl(address);
    LOG(INFO) << "get local path from remote url:" << local.toStdString();
    m_view->open(QUrl::fromUserInput(local));
}

void CloudDiskDialog::reject()
{
    // QDialog's close event calls reject(), so closeNow() comes back through here; the agreed flag
    // lets it pass without a question.
    if (!m_uploading || m_closeAgreed) {
        TDialog::reject();
        return;
    }
    askBeforeClosing();
}

void CloudDiskDialog::askBeforeClosing()
{
    // A second press of the close button or Escape while the question is up must not open another
    // one.
    if (m_asking)
        return;
    LOG(INFO) << "close cloud dialog confirm";
    // The page may close this dialog while the question is up: the question is its child
    // and goes with it.
    QPointer<CloudDiskDialog> self(this);
    QPointer<ConfirmDialog> confirm
        = new ConfirmDialog(this, tr("Upload is not completed, do you want to continue?"),
                            tr("continue"), tr("cancel"));
    confirm->setWindowModality(Qt::WindowModal);
    m_asking = true;
    const int answer = confirm->exec();
    // exec() runs an event loop of its own, in which this dialog may be destroyed; no member may
    // be touched after that.
    if (!self)
        return;
    m_asking = false;
    delete confirm;
    if (m_closeAgreed)
        return; // the page closed the dialog meanwhile
    // Accepted means carry on with the upload, so the dialog stays open. Every other answer,
    // including Escape and the cross, closes it.
    if (answer == QDialog::Accepted) {
        LOG(INFO) << "close cloud dialog confirm: yes";
        return;
    }
    LOG(INFO) << "close cloud dialog confirm: no";
    closeNow();
}

void CloudDiskDialog::closeNow()
{
    // Must be set before close(), or reject() would ask again while an upload is running.
    m_closeAgreed = true;
    close();
}
