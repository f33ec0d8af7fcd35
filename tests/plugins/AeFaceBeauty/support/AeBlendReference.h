// CPU evaluation of the blend rows on premultiplied colours in 0..1 (b the base, o the
// overlay), for comparing what GL draws with the formulas.
#pragma once

#include "AeCpuPicture.h"

#include <functional>
#include <vector>

using AeBlendReference = std::function<AeRgba(const AeRgba &b, const AeRgba &o)>;

struct AeBlendRow
{
    const char *name; // as the test tables spell it: "Multiply", "Screen", ...
    const char *guid;
    AeBlendReference reference;
};

// The sixteen rows.
const std::vector<AeBlendRow> &aeBlendRows();
