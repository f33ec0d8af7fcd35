#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The address of a class-server request: the configured base URL, the path, and the
// query values each percent-encoded whole, so that a value holding "&", "=", "+", "#" or
// "%" (a web address among them) reaches the server exactly as given.
QUrl classServerUrl(const QString &path, const QList<QPair<QString, QString>> &query = {});
// The same over another base (scheme and host, no trailing "/").
QUrl classServerUrl(const QString &base, const QString &path,
                    const QList<QPair<QString, QString>> &query);
