// How an asset's picture is fitted to the output: its size after fitting, the scale the
// transform pass draws it at and whether such a pass is needed.
#pragma once

namespace AE_TL {

struct AeFitBox
{
    int outputWidth = 0;
    int outputHeight = 0;
    int designWidth = 0;
    int designHeight = 0;
    float templateScaleX = 1.0f;
    float templateScaleY = 1.0f;
};

struct AeFit
{
    int width = 0;
    int height = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    bool pass = false;
};

// Fit modes: 0 template scale, 1 native size, 2 cover the output, 3 contain in it, 4 cover
// the design size, 5 contain in it; other values keep the native size.  Odd quarter turns
// swap the sides; any turn needs a pass.
AeFit computeAssetFit(int width, int height, int quarterTurns, int fitMode, bool fullOutput,
                      const AeFitBox &box);

} // namespace AE_TL
