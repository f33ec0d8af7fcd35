/*
 * Settles the main camera first, then the second camera against that result, and finally sorts the
 * cameras into the two lists by both ids. With no cameras the stored ids pass through unchanged
 * and both lists stay empty.
 */
#include "Dialogs/SettingDialog/cameralists.h"

const QString CameraLists::kNoMinor = QStringLiteral("disable");

namespace {

// The first camera whose id is not `other`; `fallback` when every camera is.
QString firstOtherThan(const QVector<RtcDeviceInfo> &cameras, const QString &other,
                       const QString &fallback)
{
    for (const RtcDeviceInfo &camera : cameras) {
        if (camera.id != other)
            return camera.id;
    }
    return fallback;
}

} // namespace

CameraLists CameraLists::choose(const QVector<RtcDeviceInfo> &cameras, const QString &last,
                                const QString &lastMinor, bool teacher,
                                const std::function<bool(const QString &)> &gone)
{
    CameraLists lists;
    lists.last = last;
    lists.lastMinor = lastMinor;
    if (cameras.size() == 1) {
        lists.last = cameras.first().id;
        lists.lastMinor = kNoMinor;
    } else if (cameras.size() > 1) {
        // An empty main id means switched off and is kept, so `gone` is not asked about it. With
        // cameras A and B and both stored ids gone, the main camera becomes A, and the second, now
        // compared with A, becomes B.
        if (!lists.last.isEmpty() && gone(lists.last))
            lists.last = firstOtherThan(cameras, lists.lastMinor, lists.last);
        if (gone(lists.lastMinor))
            lists.lastMinor = firstOtherThan(cameras, lists.last, lists.lastMinor);
    }
    for (const RtcDeviceInfo &camera : cameras) {
        // A student gets all cameras in the main list and an empty second list.
        if (!teacher || camera.id != lists.lastMinor)
            lists.main.append(camera);
        if (teacher && camera.id != lists.last)
            lists.minor.append(camera);
    }
    return lists;
}
