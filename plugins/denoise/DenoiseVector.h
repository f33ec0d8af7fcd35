// The denoise filter, 16 rows at a time in SSE4.1 registers (32 with AVX2, 64 with AVX-512): the
// same results as the table loop (filterLumaPlane), which stays the reference.
//
// Every table entry is cur + curve(other - cur), and our curves keep the sign of the
// difference, never exceed it and vanish from 15 levels on: so a 16-entry byte look-up
// of the curve by min(|difference|, 15) gives each table entry without clamping.
//
// Our spatial curve moves a pixel by one level at most, toward a left neighbour 1 to 7 levels
// away: so the spatial pull leaves cur - 1, cur or cur + 1, and a filtered pixel is one of the
// three temporal pulls of those, which the left neighbour does not change.  The vector paths
// work these out for a whole column before its left neighbour is known, and the neighbour only
// picks one: the chain from pixel to pixel along a row is four short steps.
#pragma once

#include "DenoiseMath.h"

#include <cstddef>
#include <cstdint>

namespace qv_denoise {

struct DenoiseVectorCurves
{
    bool usable = false; // false: these curves need the table loop
    uint8_t spatial[16] = {};
    uint8_t temporal[16] = {};
    // The spatial curve is 1 from a difference of 1 up to this one, 0 beyond it.
    int spatialReach = 0;
};

DenoiseVectorCurves buildVectorCurves(const DenoiseCurve &spatial, const DenoiseCurve &temporal);

bool processorHasSse41();
bool processorHasAvx2();
bool processorHasAvx512(); // F and BW

// As filterLumaPlane; the columns beyond whole blocks of 16 go through the tables, and a last
// band of fewer than 16 rows repeats its last row in the lanes beyond it.  Only where the
// processor has SSE4.1 and curves.usable.
void filterLumaPlaneSse41(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                          size_t height, const DenoiseVectorCurves &curves,
                          const DenoiseTable &spatial, const DenoiseTable &temporal);
// The same, two 16-row strips per register (32 rows at a time).  Only where the processor has
// AVX2 (and so SSE4.1) and curves.usable.
void filterLumaPlaneAvx2(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                         size_t height, const DenoiseVectorCurves &curves,
                         const DenoiseTable &spatial, const DenoiseTable &temporal);
// The same, four 16-row strips per register (64 rows at a time).  Only where the processor has
// AVX-512 F and BW and curves.usable.
void filterLumaPlaneAvx512(const uint8_t *input, uint8_t *output, uint8_t *history,
                           size_t rowLength, size_t height, const DenoiseVectorCurves &curves,
                           const DenoiseTable &spatial, const DenoiseTable &temporal);

} // namespace qv_denoise
