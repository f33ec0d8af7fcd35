#include "rtcvideosinks.h"

#include <QDebug>

// GLib names structure members "signals", a word Qt defines as a keyword.
#undef signals
#include <gst/gst.h>

namespace Roomcore {

void keepVideoSinksInWindows()
{
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return;
    for (const char *name : { "kmssink" }) {
        GstPluginFeature *feature = GST_PLUGIN_FEATURE(gst_element_factory_find(name));
        if (!feature)
            continue;
        gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
        gst_object_unref(feature);
        qInfo() << "video: sink" << name << "kept out of the players";
    }
}

} // namespace Roomcore
