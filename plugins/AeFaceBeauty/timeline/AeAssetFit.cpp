/*
 * Turns an asset's size, quarter turns and fit mode into a drawn size, a scale and a pass flag by
 * plain arithmetic, keeping no state between calls.
 */
#include "timeline/AeAssetFit.h"

#include <algorithm>
#include <utility>

namespace AE_TL {

AeFit computeAssetFit(int width, int height, int quarterTurns, int fitMode, bool fullOutput,
                      const AeFitBox &box)
{
    AeFit fit;
    if (fullOutput) {
        fit.width = box.outputWidth;
        fit.height = box.outputHeight;
        fit.pass = true;
        return fit;
    }
    // The second modulo folds negative turns into 0 to 3: -1 becomes 3.
    const int q = (quarterTurns % 4 + 4) % 4;
    if (q % 2 == 1) {
        std::swap(width, height);
    }
    fit.width = width;
    fit.height = height;
    fit.pass = q != 0;
    // An empty picture leaves here, before its sides become divisors below.
    if (width <= 0 || height <= 0) {
        return fit;
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    int boxWidth = box.outputWidth;
    int boxHeight = box.outputHeight;
    switch (fitMode) {
    case 0:
        // The pass flag stays as the turn set it: an unturned 200x100 picture at 0.5 reports
        // 100x50 without asking for a pass.
        if (box.templateScaleX != 1.0f || box.templateScaleY != 1.0f) {
            fit.scaleX = box.templateScaleX;
            fit.scaleY = box.templateScaleY;
            fit.width = static_cast<int>(w * fit.scaleX);
            fit.height = static_cast<int>(h * fit.scaleY);
        }
        return fit;
    case 2:
    case 3:
        if (width == boxWidth && height == boxHeight) {
            return fit;
        }
        break;
    case 4:
    case 5:
        boxWidth = box.designWidth;
        boxHeight = box.designHeight;
        break;
    default:
        return fit;
    }
    if (boxWidth <= 0 || boxHeight <= 0) {
        return fit;
    }
    const float sx = static_cast<float>(boxWidth) / w;
    const float sy = static_cast<float>(boxHeight) / h;
    // The larger ratio covers the box, the smaller one fits inside it: 1000x500 in a 500x500 box
    // gives 0.5 and 1, so covering scales by 1 and containing by 0.5.
    const float s = (fitMode == 2 || fitMode == 4) ? std::max(sx, sy) : std::min(sx, sy);
    fit.scaleX = s;
    fit.scaleY = s;
    fit.width = boxWidth;
    fit.height = boxHeight;
    fit.pass = true;
    return fit;
}

} // namespace AE_TL
