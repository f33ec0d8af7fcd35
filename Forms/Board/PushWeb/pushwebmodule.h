#pragma once

#include <QWidget>

class QLabel;

// A web page the teacher pushed, laid over the board.  Least form: its title and address
// with the hide and close buttons; the web view comes with the courseware work.
class PushWebModule : public QWidget
{
    Q_OBJECT
public:
    explicit PushWebModule(QWidget *parent = nullptr);

    // Loads the address (a remote URL or a local page's absolute path) and shows the page.
    void showPushWeb(const QString &address, const QString &title);
    QString address() const { return m_address; }

signals:
    void onClose();
    void onHide();

private:
    QString m_address;
    QLabel *m_title = nullptr;
    QLabel *m_page = nullptr;
};
