/*
 * Decides whether the vector paths can replace the table loop, by reducing both curves to 16 bytes
 * and testing their shape, and reports which instruction sets the processor has.
 */
#include "DenoiseVector.h"

#include <cstdlib>

namespace qv_denoise {

namespace {

bool fitsSixteenEntries(const DenoiseCurve &curve, uint8_t *entries)
{
    if (curveValue(curve, 0) != 0)
        return false;
    for (int d = 1; d <= 255; ++d) {
        const int value = curveValue(curve, d);
        // Only the positive half is stored, so the curve has to be odd; the bound by d also keeps
        // the stored values within a byte.
        if (curveValue(curve, -d) != -value || value < 0 || value > d || (d >= 15 && value != 0))
            return false;
        if (d < 16)
            entries[d] = static_cast<uint8_t>(value);
    }
    entries[0] = 0;
    return true;
}

// The largest difference up to which the entries are 1, where they are 0 beyond it; -1 when
// they have any other shape.
int reachOfUnitSteps(const uint8_t *entries)
{
    // Strength 4 gives 1 for differences 1 to 7 and 0 from 8 on, so the reach is 7.
    int reach = 0;
    while (reach < 15 && entries[reach + 1] == 1)
        ++reach;
    for (int d = reach + 1; d < 16; ++d) {
        if (entries[d] != 0)
            return -1;
    }
    return reach;
}

} // namespace

DenoiseVectorCurves buildVectorCurves(const DenoiseCurve &spatial, const DenoiseCurve &temporal)
{
    DenoiseVectorCurves curves;
    // When the spatial curve is refused the temporal one is not even examined, so the arrays mean
    // nothing unless usable is true.
    curves.usable = fitsSixteenEntries(spatial, curves.spatial)
        && fitsSixteenEntries(temporal, curves.temporal);
    curves.spatialReach = reachOfUnitSteps(curves.spatial);
    curves.usable = curves.usable && curves.spatialReach >= 0;
    return curves;
}

bool processorHasSse41()
{
    static const bool has = __builtin_cpu_supports("sse4.1");
    return has;
}

bool processorHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool processorHasAvx512()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}

} // namespace qv_denoise
