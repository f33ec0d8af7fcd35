#pragma once

#include <QString>
#include <QWidget>

class ChessBoardJsBridge;
class DWebEngineView;
class WebLoadReport;

// The board page of a Go or chess board: the board's web page under the courseware
// canvas.  The page keeps its state as keyed values that the courseware manager of the
// role carries between the members (ChessBoardJsBridge on the page's side): the page's
// own changes go out, the others' come in, and the whole state is handed over once the
// page says it is ready.  A student plays on the board only while the teacher lets him
// (otherwise his clicks pass through the page).  A chess-service page puts the room in
// chess mode and a Go page takes it out again.
class ChessBoardModule : public QWidget
{
    Q_OBJECT
public:
    explicit ChessBoardModule(QWidget *parent);
    ~ChessBoardModule() override;

    // The board page to show (the room's address, before the local-copy mapping): loads
    // it and starts the ready handshake again; the same address again does nothing, an
    // empty one clears the page and loads nothing.  Only http and https addresses are
    // taken; any other is refused (logged) and clears the page.
    void setInfo(const QString &url);
    QString url() const { return m_url; }
    // Loads the board page unless it is ready already.
    void loadUrl();

    // Whether the address is one of the chess service's pages: its host, or the folder of
    // the room's own chess pages (case counts).
    static bool isChessPage(const QString &url);
    // The teacher's address of a board page: the client's tag as one more query item.
    static QString taggedUrl(const QString &url);

signals:
    // The page asked to open a link inside the client (teacher only).
    void sigOpenInnerLink(const QString &url, const QString &title);

public slots:
    // The page's whole state from the room; handed over once the page is ready.
    void initWebData(const QString &data);
    void onUserAuthChanged(const QString &userId, bool add);
    void onLoadFinished(bool ok);
    void onWebInited();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void connectRoom();
    QString reportType() const;
    bool isTeacher() const;

    DWebEngineView *m_webView = nullptr;
    ChessBoardJsBridge *m_bridge = nullptr;
    WebLoadReport *m_report = nullptr;
    QString m_url;
    bool m_pageReady = false;
};
