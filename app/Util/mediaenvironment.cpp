/*
 * Adds one rank entry to an environment variable and keeps the entries already there.
 */
#include "app/Util/mediaenvironment.h"

#include <QList>
#include <QtGlobal>

namespace {

const char kVariable[] = "GST_PLUGIN_FEATURE_RANK";
const char kKmsSink[] = "kmssink";

} // namespace

QByteArray MediaEnvironment::featureRanks(const QByteArray &userRanks)
{
    // An entry is "name:rank": a list that names kmssink comes back unchanged, while "a:1" becomes
    // "a:1,kmssink:NONE".
    for (const QByteArray &entry : userRanks.split(',')) {
        if (entry.split(':').value(0).trimmed() == kKmsSink)
            return userRanks;
    }
    const QByteArray ours = QByteArray(kKmsSink) + ":NONE";
    return userRanks.trimmed().isEmpty() ? ours : userRanks + ',' + ours;
}

void MediaEnvironment::prepare()
{
    qputenv(kVariable, featureRanks(qgetenv(kVariable)));
}
