#pragma once

#include "app/Controls/tdialog.h"

#include <QJsonObject>
#include <QPair>
#include <QTimer>
#include <QVector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ClassServerReply;

// The teacher's push of a web page to the class: a preset page of the lesson or a typed
// address, previewed on the board first if wished, then pushed; while pushed, the page's
// title and how long it has been pushed, and the end of the push.  The class server is
// asked for the page's local-copy information before a preview or a push.  At most one
// exists, named "PushWebDialog".
class PushWebDialog : public TDialog
{
    Q_OBJECT

public:
    // showPreview: the board host's dialog offers a preview; the screen-share bar's does not.
    PushWebDialog(QWidget *parent, bool showPreview);
    ~PushWebDialog() override;

    // Shows a running push again (re-entering the class); startTime in seconds since the
    // epoch.  Nothing happens for an invalid address or a start time of 0 or less.
    void restorePush(const QString &url, const QString &title, qint64 startTime);

    // On a chess page's address (trimmed in place in every case), sets the query parameter
    // key to value: replaced where the parameter stands, appended otherwise.  Only whole
    // parameters count: "xid=5" is not the parameter "id".
    static void setChessUrlParam(QString &url, const QString &key, const QString &value);
    // Whether the address may be pushed: a valid http or https address.
    static bool isPushableUrl(const QString &url);

    // The close button, Escape and the window's close: the push ends as "end" ends it.
    void reject() override;

signals:
    void onPreviewWeb(const QString &url, const QString &title, const QJsonObject &data);
    // The push ended, or the dialog was closed.
    void onExit();

private:
    using Link = QPair<QString, QString>; // address, title

    void buildForm(bool showPreview);
    QWidget *buildChoosePage();
    QWidget *buildPushedPage();
    void loadPresetLinks();
    Link currentSelection() const;
    bool isValidUrl(const QString &url, bool showMessage);
    void onPreviewClicked();
    void onSendClicked();
    void requestLocalInfo(const QString &url, const QString &title, bool preview);
    void onLocalInfo(const ClassServerReply &reply, const QString &url, const QString &title,
                     bool preview);
    void applyPush(const QString &url, const QString &title, const QJsonObject &data, bool preview);
    void showPushPage(const QString &title);
    void updatePushTime();
    void endPush();

    QStackedWidget *m_pages = nullptr;
    QListWidget *m_list = nullptr;
    QLineEdit *m_url = nullptr;
    QPushButton *m_preview = nullptr;
    QPushButton *m_send = nullptr;
    QLineEdit *m_pushedTitle = nullptr;
    QLabel *m_hour = nullptr;
    QLabel *m_minute = nullptr;
    QLabel *m_second = nullptr;
    QVBoxLayout *m_choosePanel = nullptr;

    QTimer m_pushTimer;
    qint64 m_pushStartTime = 0;
    QString m_currentUrl;
    QVector<Link> m_links;
    bool m_ended = false;
    bool m_showPreview = true;
};
