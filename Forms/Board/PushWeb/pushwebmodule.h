#pragma once

#include <QWidget>

class DWebEngineView;
class QLabel;
class QUrl;

// A web page the teacher pushed, laid over the board: its title with the hide and close
// buttons over the page, shown in the client's web view.
class PushWebModule : public QWidget
{
    Q_OBJECT
public:
    explicit PushWebModule(QWidget *parent = nullptr);

    // Loads the address (a remote URL or a local page's absolute path) and shows the page.
    void showPushWeb(const QString &address, const QString &title);
    QString address() const { return m_address; }
    // What the view loads for an address: a local page's absolute path (a query or a
    // route may follow it) as a file address, a page built into the client from its
    // local copy, any other address as it is.
    static QUrl pageUrl(const QString &address);

signals:
    void onClose();
    void onHide();

private:
    QString m_address;
    QLabel *m_title = nullptr;
    QLabel *m_page = nullptr;
    DWebEngineView *m_view = nullptr;
};
