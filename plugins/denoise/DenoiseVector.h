// The denoise filter, 16 rows at a time in SSE4.1 registers (32 with AVX2): the same results as the
// table loop (filterLumaPlane), which stays the reference.
//
// Every table entry is cur + curve(other - cur), and our curves keep the sign of the
// difference, never exceed it and vanish from 15 levels on: so a 16-entry byte look-up
// of the curve by min(|difference|, 15) gives each table entry without clamping.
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
};

DenoiseVectorCurves buildVectorCurves(const DenoiseCurve &spatial, const DenoiseCurve &temporal);

bool processorHasSse41();
bool processorHasAvx2();

// As filterLumaPlane; the rows and columns beyond whole 16 x 16 blocks go through the
// tables.  Only where the processor has SSE4.1 and curves.usable.
void filterLumaPlaneSse41(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                          size_t height, const DenoiseVectorCurves &curves,
                          const DenoiseTable &spatial, const DenoiseTable &temporal);
// The same, two 16-row strips per register (32 rows at a time); the rest as above.  Only
// where the processor has AVX2 (and so SSE4.1) and curves.usable.
void filterLumaPlaneAvx2(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                         size_t height, const DenoiseVectorCurves &curves,
                         const DenoiseTable &spatial, const DenoiseTable &temporal);

} // namespace qv_denoise
