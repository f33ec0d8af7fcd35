#pragma once

#include <QWidget>

// Least form: the slide-deck page, only what the page stack calls and relays.
class PPTModule : public QWidget
{
    Q_OBJECT
public:
    PPTModule(QWidget *parent, bool cloud);
    bool isCloud() const { return m_cloud; }

public slots:
    void onGotoSlide(int index);

signals:
    void sigPPTInited(int total);
    void sigSelectPPT(int index);
    void sigCloudName(const QString &name);

private:
    bool m_cloud = false;
};
