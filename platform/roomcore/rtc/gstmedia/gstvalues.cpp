/*
 * Turns GStreamer's typed values into Qt ones, and a peak reading into a level step. The two
 * readers call each other: a structure is read field by field, and a field that is itself a
 * structure goes back through the map reader, so nesting is followed all the way down. The result
 * of gstPeakDb() suits levelOfPeakDb(), which turns its -HUGE_VAL into level 0.
 */
#include "gstvalues.h"

#include <QString>

#undef signals
#include <gst/gst.h>

#include <cmath>

QVariantMap gstPlainStructure(const GstStructure *structure)
{
    QVariantMap map;
    const int fields = gst_structure_n_fields(structure);
    for (int i = 0; i < fields; ++i) {
        const char *name = gst_structure_nth_field_name(structure, guint(i));
        const QVariant value = gstPlainValue(gst_structure_get_value(structure, name));
        if (value.isValid())
            map.insert(QString::fromUtf8(name), value);
    }
    return map;
}

QVariant gstPlainValue(const GValue *value)
{
    if (!value)
        return QVariant();
    const GType type = G_VALUE_TYPE(value);
    // Structures and enums are tested before the switch, which has no case for the fundamental
    // type of either.
    if (type == GST_TYPE_STRUCTURE) {
        const GstStructure *inner = gst_value_get_structure(value);
        return inner ? QVariant(gstPlainStructure(inner)) : QVariant();
    }
    if (G_TYPE_IS_ENUM(type)) {
        GEnumClass *enums = static_cast<GEnumClass *>(g_type_class_ref(type));
        // A number the enum has no registered entry for gives null here, and so an invalid value.
        const GEnumValue *named = g_enum_get_value(enums, g_value_get_enum(value));
        const QVariant nick = named ? QVariant(QString::fromUtf8(named->value_nick)) : QVariant();
        g_type_class_unref(enums);
        return nick;
    }
    switch (G_TYPE_FUNDAMENTAL(type)) {
    case G_TYPE_BOOLEAN:
        return bool(g_value_get_boolean(value));
    case G_TYPE_INT:
        return g_value_get_int(value);
    case G_TYPE_UINT:
        return g_value_get_uint(value);
    case G_TYPE_INT64:
        return qint64(g_value_get_int64(value));
    case G_TYPE_UINT64:
        return quint64(g_value_get_uint64(value));
    case G_TYPE_DOUBLE:
        return g_value_get_double(value);
    case G_TYPE_FLOAT:
        return double(g_value_get_float(value));
    case G_TYPE_STRING:
        // A null string still gives a valid, empty value, so gstPlainStructure() keeps the field.
        return QString::fromUtf8(g_value_get_string(value));
    default:
        return QVariant();
    }
}

double gstPeakDb(const GstStructure *levelMessage)
{
    const GValue *peaks = gst_structure_get_value(levelMessage, "peak");
    if (!peaks || !G_VALUE_HOLDS_BOXED(peaks))
        return -HUGE_VAL;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const GValueArray *array = static_cast<const GValueArray *>(g_value_get_boxed(peaks));
    double loudest = -HUGE_VAL;
    for (guint i = 0; array && i < array->n_values; ++i)
        loudest
            = qMax(loudest,
                   g_value_get_double(g_value_array_get_nth(const_cast<GValueArray *>(array), i)));
    G_GNUC_END_IGNORE_DEPRECATIONS
    return loudest;
}

int levelOfPeakDb(double db)
{
    if (!std::isfinite(db))
        return 0;
    // A peak of -33 dB gives 27 / 6 = 4.5, so level 4; -70 gives -2, bounded to 0; +3 gives 10.
    return qBound(0, int(std::floor((db + 60.0) / 6.0)), 10);
}
