#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>

class DWebEngineView;

// What a Go or chess board page and the client share, over the web channel object
// "bridge".  The page announces itself (syncReady), reports each value of its state it
// changed ({"key", "value"}) or removed ({"key"}), and may ask to open a link inside the
// client ({"url", "title"}); the client hands the page its whole state (syncInit) and the
// others' changes (onSyncChildUpdate, onSyncChildRemove) by calling the page object
// SyncController.  Whatever the client hands over reaches the page as a JSON value, never
// as script.
class ChessBoardJsBridge : public QObject
{
    Q_OBJECT
public:
    // A child of the view; gives the view's pages the web-channel script.
    explicit ChessBoardJsBridge(DWebEngineView *view);

    // The page's whole state: a JSON text goes over as the value it holds; any other text
    // as a string.
    void syncInit(const QString &data);
    void onSyncChildUpdate(const QString &key, const QString &value);
    void onSyncChildRemove(const QString &key);

    // The script that calls the page's function with the value as its one argument.
    static QString pageCall(const QString &function, const QJsonValue &argument);

public slots:
    void syncReady();
    void syncUpdateChild(const QVariant &data);
    void syncRemoveChild(const QVariant &data);
    void syncOpenInnerUrl(const QVariant &data);

signals:
    void onInited();
    void onUpdateData(const QString &key, const QString &value);
    void onRemoveData(const QString &key);
    void sigOpenInnerLink(const QString &url, const QString &title);

private:
    void run(const QString &script) const;

    DWebEngineView *m_view = nullptr;
};
