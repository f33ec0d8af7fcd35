#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

class AirPlayServer;

namespace Ui {
class IpadAirplayUI;
}

// The board's iPad mirroring page (the teacher's).  It keeps the mirroring receiver running
// for its whole life; until an iPad mirrors it shows a guide (how to start mirroring, the
// receiver's name, this computer's network and address), then the iPad's latest frame,
// fitted into the page and centred.  The start and end of mirroring are announced.  Where
// no receiver here can take a real iPad (AirPlayServer::kTakesRealDevices) the guide says
// so and names no receiver, as none is advertised.
class IpadAirplayModule : public QWidget
{
    Q_OBJECT
public:
    explicit IpadAirplayModule(QWidget *parent);
    ~IpadAirplayModule() override;

    // Where a frame of the size is drawn on a page of the size: as large as fits, centred.
    static QRect fittedFrame(const QSize &page, const QSize &frame);

signals:
    void sigStartAirplay();
    void sigStopAirplay();

public slots:
    void onReciveIpadFrame(QImage *frame);
    void onDeviceConnected(const QString &deviceName, const QString &deviceId);
    void onDeviceDisconnected(const QString &deviceName, const QString &deviceId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showNetwork(const QString &networkName);
    void showReceiver(bool listening);
    bool mirroring() const;
    void showFrameOrGuide();

    Ui::IpadAirplayUI *ui = nullptr;
    AirPlayServer *m_server = nullptr;
    QImage m_frame;
    bool m_connected = false;
    // The form's network row, "%1" standing for the network's name.
    QString m_networkText;
};
