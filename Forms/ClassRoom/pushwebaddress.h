#pragma once

#include <QJsonObject>
#include <QString>

// The address a pushed web page loads: the local copy of its package when the push names
// one ("zipMd5" and "localUrl") and the package is complete in pptFolder, else url.
// "zipMd5" must be 32 hex digits and "localUrl" must stay inside the package folder.
QString pushWebAddress(const QString &url, const QJsonObject &data, const QString &pptFolder);
