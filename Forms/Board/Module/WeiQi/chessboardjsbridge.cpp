#include "Forms/Board/Module/WeiQi/chessboardjsbridge.h"

#include "BaseWidgets/dwebengineview.h"
#include "app/Util/commonhelper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <glog/logging.h>

namespace {

// The page's message as a JSON object; an empty one for anything else (its keys then
// read as empty text).
QJsonObject objectOf(const QVariant &data)
{
    QJsonObject object;
    pageMessageObject(data, &object);
    return object;
}

// A value of the page's message as text: a string as it is, a number in its shortest
// form, anything else empty.
QString textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return QString();
}

} // namespace

ChessBoardJsBridge::ChessBoardJsBridge(DWebEngineView *view)
    : QObject(view)
    , m_view(view)
{
    installWebChannelScript(view);
}

QString ChessBoardJsBridge::pageCall(const QString &function, const QJsonValue &argument)
{
    // A one-element array written by the JSON encoder, whose brackets come off: the
    // argument is a JSON literal, and JSON is an expression of the page's language.
    QString literal
        = QString::fromUtf8(QJsonDocument(QJsonArray { argument }).toJson(QJsonDocument::Compact));
    literal = literal.mid(1, literal.size() - 2);
    return function + QLatin1Char('(') + literal + QLatin1Char(')');
}

void ChessBoardJsBridge::syncInit(const QString &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8());
    QJsonValue argument(data);
    if (document.isObject())
        argument = document.object();
    else if (document.isArray())
        argument = document.array();
    run(pageCall(QStringLiteral("SyncController.syncInit"), argument));
    LOG(INFO) << "syncInit:" << data.toStdString();
}

void ChessBoardJsBridge::onSyncChildUpdate(const QString &key, const QString &value)
{
    run(pageCall(
        QStringLiteral("SyncController.onSyncChildUpdate"),
        QJsonObject { { QStringLiteral("key"), key }, { QStringLiteral("value"), value } }));
    LOG(INFO) << "onSyncChildUpdate:" << key.toStdString() << "," << value.toStdString();
}

void ChessBoardJsBridge::onSyncChildRemove(const QString &key)
{
    run(pageCall(QStringLiteral("SyncController.onSyncChildRemove"),
                 QJsonObject { { QStringLiteral("key"), key } }));
    LOG(INFO) << "onSyncChildRemove:" << key.toStdString();
}

void ChessBoardJsBridge::syncReady()
{
    emit onInited();
}

void ChessBoardJsBridge::syncUpdateChild(const QVariant &data)
{
    const QJsonObject object = objectOf(data);
    const QString key = textOf(object, QStringLiteral("key"));
    const QString value = textOf(object, QStringLiteral("value"));
    LOG(INFO) << "syncUpdateChild:" << key.toStdString() << "," << value.toStdString();
    emit onUpdateData(key, value);
}

void ChessBoardJsBridge::syncRemoveChild(const QVariant &data)
{
    const QString key = textOf(objectOf(data), QStringLiteral("key"));
    LOG(INFO) << "syncRemoveChild:" << key.toStdString();
    emit onRemoveData(key);
}

void ChessBoardJsBridge::syncOpenInnerUrl(const QVariant &data)
{
    const QJsonObject object = objectOf(data);
    const QString url = textOf(object, QStringLiteral("url"));
    const QString title = textOf(object, QStringLiteral("title"));
    LOG(INFO) << "syncOpenInnerUrl:" << url.toStdString() << "," << title.toStdString();
    emit sigOpenInnerLink(url, title);
}

void ChessBoardJsBridge::run(const QString &script) const
{
    if (m_view)
        m_view->runJavaScript(script);
}
