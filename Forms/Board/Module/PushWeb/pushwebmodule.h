#pragma once

#include <QString>
#include <QWidget>

class DWebEngineView;
class InteractJsBridge;
class QLabel;
class QUrl;
class WebLoadReport;

// A web page the teacher pushed to the class, laid over the board by the main panel.  The
// teacher sees it under a white title bar with its title and the end button; a student
// sees the page alone with a hide button at the middle of its right edge, which slides it
// out of view.  The page reaches the client through an InteractJsBridge: a Go quiz page
// on the teacher's side asks for its analysis, which also slides the page away.  Each
// load is reported (WebLoadReport).
class PushWebModule : public QWidget
{
    Q_OBJECT
public:
    explicit PushWebModule(QWidget *parent = nullptr);

    // Loads the address (a web page's, or the absolute path of its local copy) and shows
    // the title; the same address again loads again.
    void showPushWeb(const QString &url, const QString &title);
    QString address() const { return m_url; }
    // What the view loads for an address: a local copy's absolute path (a query or a route
    // may follow it) as a file address, a page built into the client from its local copy,
    // another http or https address as it is; nothing (an empty address) for any other
    // scheme.
    static QUrl pageUrl(const QString &address);

signals:
    // The teacher ended the pushed page.
    void onClose();
    // The page is to slide out of view (the student's hide button, or a quiz analysis
    // started on the teacher's page).
    void onHide();

private slots:
    void onLoadFinished(bool ok);

private:
    void buildForm();

    QWidget *m_titleBar = nullptr;
    QLabel *m_title = nullptr;
    DWebEngineView *m_webView = nullptr;
    InteractJsBridge *m_bridge = nullptr;
    WebLoadReport *m_report = nullptr;
    QString m_url;
};
