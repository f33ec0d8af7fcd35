/*
 * Runs the mirroring receiver behind a board page and switches that page between a guide form and
 * the device's picture. The constructor fills in the guide, connects the server's signals and then
 * starts the server. Frames and connection notices update m_frame and m_connected, from which
 * mirroring() decides what is shown. The slots then call showFrameOrGuide(), which hides or shows
 * the guide and asks for a repaint, and paintEvent() asks mirroring() again, so guide and picture
 * follow the same rule.
 */
#include "Forms/Board/Module/Airplay/ipadairplaymodule.h"
#include "ui_ipadairplayui.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "app/Util/systeminfo.h"
#include "roomcore/actiontracting.h"
#include "roomcore/airplayserver.h"
#include "utilcore/timeutil.h"

#include <QBoxLayout>
#include <QDebug>
#include <QLabel>
#include <QPainter>

namespace {

// The name the receiver goes by in the iPad's list.
const QString kReceiverName = QStringLiteral("tarvin-class");
const QString kUnknownNetwork = QStringLiteral("Unknown Network");
// The board's tool bar floats over the page's bottom (its height and the gap below it):
// the guide is centred in the room above it, so its last line is never under the bar.
constexpr int kToolBarRoom = 72;

} // namespace

IpadAirplayModule::IpadAirplayModule(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::IpadAirplayUI)
    , m_server(new AirPlayServer)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    // The form's text is kept as a template before showNetwork() first overwrites the label. A
    // name that arrives later needs the "%1" again, and the label itself no longer holds it.
    m_networkText = ui->network_name->text();
    // The board is often lower than the designer's page: the guide fits the board instead.
    ui->bg->setMinimumHeight(0);
    ui->bgColumn->setContentsMargins(0, 0, 0, px(kToolBarRoom));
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
        // This text stands until the query answers; the callback then fills the same template with
        // the real name.
        showNetwork(kUnknownNetwork);
        requestWlanSsid(this, [this](const QString &ssid) { showNetwork(ssid); });
    } else {
        showNetwork(kUnknownNetwork);
    }
    ui->ip_address->setText(ui->ip_address->text().arg(getLocalIpv4Address()));

    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/IpadAirplayModule"))));

    // The signals are connected before the server starts, so a notice sent during the start is not
    // missed.
    connect(m_server, &AirPlayServer::sigOnVideoFrame, this, &IpadAirplayModule::onReciveIpadFrame);
    connect(m_server, &AirPlayServer::sigConnected, this, &IpadAirplayModule::onDeviceConnected);
    connect(m_server, &AirPlayServer::sigDisconnected, this,
            &IpadAirplayModule::onDeviceDisconnected);
    showReceiver(m_server->startAirplayServer());
}

// A listening receiver that takes real devices needs only its name, so no notice is made.
// Otherwise the notice has one line for each condition that holds: with no real devices and a
// failed start, both texts appear, joined by a line break. Each call that gets that far adds
// another label, so this is meant to run once, from the constructor.
void IpadAirplayModule::showReceiver(bool listening)
{
    if (AirPlayServer::kTakesRealDevices) {
        ui->device_name->setText(kReceiverName);
        if (listening)
            return;
    } else {
        ui->device_name->setText(tr("none, no receiver name is advertised"));
    }
    auto *notice = named(new QLabel(ui->f_center), "receiver_notice");
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    QString text;
    if (!AirPlayServer::kTakesRealDevices)
        text = tr("No receiver on this computer can take a real iPad: an iPad will not find "
                  "it. Only a test device that connects to port %1 is shown, as a test picture.")
                   .arg(AirPlayServer::kDefaultPort);
    if (!listening)
        text += (text.isEmpty() ? QString() : QStringLiteral("\n"))
            + tr("The mirroring receiver could not start: port %1 is in use.")
                  .arg(AirPlayServer::kDefaultPort);
    notice->setText(text);
    // Under the title, above the steps.
    auto *column = qobject_cast<QBoxLayout *>(ui->f_center->layout());
    // indexOf() gives -1 for a title that is not directly in this layout, so the notice then goes
    // in at 0, the top.
    if (column)
        column->insertWidget(column->indexOf(ui->l_title) + 1, notice);
}

IpadAirplayModule::~IpadAirplayModule()
{
    // This frees only the struct of pointers; the widgets are children of the page and go with it.
    // The server is disconnected before it stops, because a late notice would reach
    // showFrameOrGuide(), which uses ui without a test. The server has no parent, so it is deleted
    // here.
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

// Cross-multiplying compares the two aspect ratios without rounding, and 64-bit values keep the
// products from overflowing. A 300x400 frame on a 1000x500 page: 500*300 is less than 1000*400, so
// the full height is used, the width is 500*300/400 = 375 and x is 312. An 800x600 frame on a
// 400x600 page takes the full width, with height 300 and y 150.
QRect IpadAirplayModule::fittedFrame(const QSize &page, const QSize &frame)
{
    const qint64 W = page.width();
    const qint64 H = page.height();
    const qint64 w = frame.width();
    const qint64 h = frame.height();
    // An empty frame would divide by zero below; it gives an empty rectangle instead.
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
    // copy() makes a deep copy, so the page does not depend on the sender's image once the slot
    // returns. A frame that comes before the connection notice is kept and can be drawn once
    // m_connected is set.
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
    // The guide is a child widget lying over the page's own painting, so it has to be hidden for
    // the picture to be seen.
    ui->bg->setVisible(!mirroring());
    update();
}

void IpadAirplayModule::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widget's background is translucent, so the whole area is filled first; otherwise the
    // strips beside a fitted frame would show what lies behind the page.
    painter.fillRect(rect(), QColor(31, 28, 46));
    if (!mirroring())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fittedFrame(size(), m_frame.size()), m_frame);
}
