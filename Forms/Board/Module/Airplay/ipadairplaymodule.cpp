#include "Forms/Board/Module/Airplay/ipadairplaymodule.h"
#include "ui_ipadairplayui.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "app/Util/systeminfo.h"
#include "roomcore/actiontracting.h"
#include "roomcore/airplayserver.h"
#include "utilcore/timeutil.h"

#include <QDebug>
#include <QLabel>
#include <QPainter>

namespace {

// The name the receiver goes by in the iPad's list.
const QString kReceiverName = QStringLiteral("tarvin-class");
const QString kUnknownNetwork = QStringLiteral("Unknown Network");

} // namespace

IpadAirplayModule::IpadAirplayModule(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::IpadAirplayUI)
    , m_server(new AirPlayServer)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    m_networkText = ui->network_name->text();
    // The board is often lower than the designer's page: the guide fits the board instead.
    ui->bg->setMinimumHeight(0);
    ui->f_center->setMinimumHeight(0);
    ui->ipad_left->setFixedSize(px(206), px(302));
    ui->ipad_right->setFixedSize(px(462), px(302));
    for (QLabel *number : { ui->num1, ui->num2, ui->num3, ui->num4, ui->num5 }) {
        number->setFixedSize(px(20), px(20));
        number->setAlignment(Qt::AlignCenter);
    }
    for (QWidget *styled : { static_cast<QWidget *>(ui->bg), ui->ipad_left, ui->ipad_right })
        styled->setAttribute(Qt::WA_StyledBackground);

    // The Wi-Fi name may take a query of the system: it comes when it is known, and the
    // window never waits for it.
    const QString kind = getNetworkType();
    if (kind == QLatin1String("Ethernet")) {
        showNetwork(QStringLiteral("Ethernet"));
    } else if (kind == QLatin1String("wifi")) {
        showNetwork(kUnknownNetwork);
        requestWlanSsid(this, [this](const QString &ssid) { showNetwork(ssid); });
    } else {
        showNetwork(kUnknownNetwork);
    }
    ui->ip_address->setText(ui->ip_address->text().arg(getLocalIpv4Address()));
    ui->device_name->setText(kReceiverName);

    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/IpadAirplayModule"))));

    connect(m_server, &AirPlayServer::sigOnVideoFrame, this, &IpadAirplayModule::onReciveIpadFrame);
    connect(m_server, &AirPlayServer::sigConnected, this, &IpadAirplayModule::onDeviceConnected);
    connect(m_server, &AirPlayServer::sigDisconnected, this,
            &IpadAirplayModule::onDeviceDisconnected);
    m_server->startAirplayServer();
}

IpadAirplayModule::~IpadAirplayModule()
{
    delete ui;
    ui = nullptr;
    m_server->disconnect(this);
    m_server->stopAirplayServer();
    delete m_server;
}

void IpadAirplayModule::showNetwork(const QString &networkName)
{
    if (!ui)
        return;
    ui->network_name->setText(m_networkText.arg(networkName));
}

QRect IpadAirplayModule::fittedFrame(const QSize &page, const QSize &frame)
{
    const qint64 W = page.width();
    const qint64 H = page.height();
    const qint64 w = frame.width();
    const qint64 h = frame.height();
    if (w <= 0 || h <= 0)
        return QRect();
    if (H * w < W * h) {
        const qint64 width = H * w / h;
        return QRect(int((W - width) / 2), 0, int(width), int(H));
    }
    const qint64 height = W * h / w;
    return QRect(0, int((H - height) / 2), int(W), int(height));
}

void IpadAirplayModule::onReciveIpadFrame(QImage *frame)
{
    if (!frame)
        return;
    m_frame = frame->copy();
    showFrameOrGuide();
}

void IpadAirplayModule::onDeviceConnected(const QString &deviceName, const QString &deviceId)
{
    Q_UNUSED(deviceName)
    Q_UNUSED(deviceId)
    m_connected = true;
    qInfo() << "[Airplay] start ipad air play";
    emit sigStartAirplay();
    ActionTracting::instance()->sendTeacherAction(6, QString(), QString());
    showFrameOrGuide();
}

void IpadAirplayModule::onDeviceDisconnected(const QString &deviceName, const QString &deviceId)
{
    Q_UNUSED(deviceName)
    Q_UNUSED(deviceId)
    m_connected = false;
    qInfo() << "[Airplay] stop ipad air play";
    emit sigStopAirplay();
    ActionTracting::instance()->sendTeacherAction(7, QString(), QString());
    showFrameOrGuide();
}

bool IpadAirplayModule::mirroring() const
{
    // A link without frames still shows the guide; the last frame of a device gone stays
    // kept, unseen.
    return m_connected && m_frame.height() > 0;
}

void IpadAirplayModule::showFrameOrGuide()
{
    ui->bg->setVisible(!mirroring());
    update();
}

void IpadAirplayModule::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(31, 28, 46));
    if (!mirroring())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fittedFrame(size(), m_frame.size()), m_frame);
}
