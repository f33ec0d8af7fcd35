/*
 * Plays a scaled animation in a label over a transparent splash pixmap and writes the loading text
 * below it.
 */
#include "app/Splash/splashwindow.h"

#include "app/Controls/dpiutil.h"

#include <QLabel>
#include <QPixmap>

SplashWindow::SplashWindow()
    : QSplashScreen(QPixmap())
    , m_movie(QStringLiteral(":/public/res/default/public/splash.gif"), QByteArray())
{
    const double factor = DpiUtil::factor() > 0.0 ? DpiUtil::factor() : 1.0;
    const int side = int(200 * factor);
    // At factor 1.5 this is 300 by 330: the extra 30 pixels are the strip for the text.
    QPixmap canvas(side, int(220 * factor));
    canvas.fill(Qt::transparent);
    setPixmap(canvas);
    m_movie.setScaledSize(QSize(side, side));

    m_label = new QLabel(this);
    m_label->setMovie(&m_movie);
    m_label->resize(side, side);
    m_movie.start();

    showMessage(tr("loading..."), Qt::AlignBottom | Qt::AlignHCenter, Qt::black);
}

SplashWindow::~SplashWindow()
{
    // The movie member is destroyed before the base class deletes the child label, so the label
    // lets go of it first.
    m_label->setMovie(nullptr);
}
