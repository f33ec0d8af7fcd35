#pragma once

#include <QMovie>
#include <QSplashScreen>

class QLabel;

// The first window of a run: an animation with "loading..." below it, shown by the
// session manager while it waits for the room information.
class SplashWindow : public QSplashScreen
{
    Q_OBJECT
public:
    SplashWindow();
    ~SplashWindow() override;

private:
    QMovie m_movie;
    QLabel *m_label = nullptr;
};
