#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

// The bridge object of interactive question pages and pushed pages, published to the
// page's scripts as "bridge": a Go quiz page asks the client to go over its quiz.
class InteractJsBridge : public QObject
{
    Q_OBJECT
public:
    explicit InteractJsBridge(QObject *parent = nullptr);

public slots:
    // The page's fields (a JSON object, or its text): each becomes text in the content
    // handed on, a value that is not a string an empty one.  "logParams", a non-empty
    // object, is reported to the remote log as a button click.  An object without keys,
    // or anything else, is ignored.
    void analyseQuiz(const QVariant &data);

signals:
    void onAnalyseQuiz(const QMap<QString, QString> &content);
};
