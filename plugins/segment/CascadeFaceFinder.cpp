/*
 * Finds faces by fitting the luma to a small grey picture, running the cascades on it and scaling
 * their boxes back to luma pixels. load has to succeed before find can return anything. Each find
 * reuses m_fitted, so calls on one object must not overlap.
 */
#include "CascadeFaceFinder.h"

#include "GreyPicture.h"

#include <algorithm>
#include <utility>

namespace qv_faceenhance {

CascadeFaceFinder::CascadeFaceFinder(std::string frontal, std::string profile)
    : m_frontal(std::move(frontal))
    , m_profile(std::move(profile))
{ }

std::unique_ptr<CascadeFaceFinder> CascadeFaceFinder::installed()
{
    // The plug-in takes no settings: the files are the ones the build names
    // (TARVIN_FACE_CASCADE, TARVIN_PROFILE_CASCADE), the same as in the face kit's bundle.
    return std::make_unique<CascadeFaceFinder>(FACEENHANCE_FRONTAL_CASCADE,
                                               FACEENHANCE_PROFILE_CASCADE);
}

bool CascadeFaceFinder::load()
{
    return m_cascades.load(m_frontal, m_profile);
}

std::vector<FaceBox> CascadeFaceFinder::find(const uint8_t *luma, int width, int height, int stride)
{
    std::vector<FaceBox> faces;
    // An empty list stands for unusable input as well as for no face found.
    if (!m_cascades.isLoaded() || !luma || width < 1 || height < 1 || stride < width)
        return faces;
    const float longer = float(std::max(width, height));
    // 1280 x 720 becomes 256 x 144, and smaller pictures are enlarged. The lower limit of 1 keeps
    // a very thin picture, such as 2000 x 4, from losing a side.
    const int fittedWidth = std::max(1, int(float(width) * FittedSide / longer));
    const int fittedHeight = std::max(1, int(float(height) * FittedSide / longer));
    if (!GreyPicture::fit(luma, width, height, stride, GreyPicture::Layout::Grey, fittedWidth,
                          fittedHeight, 0, &m_fitted))
        return faces;
    // Each side was truncated separately, so the factors can differ: 1000 x 333 is fitted to 256 x
    // 85, giving about 3.906 and 3.918.
    const float sx = float(width) / float(fittedWidth);
    const float sy = float(height) / float(fittedHeight);
    for (const FoundFace &face :
         m_cascades.find(m_fitted.data(), fittedWidth, fittedHeight, fittedWidth)) {
        FaceBox box;
        box.x1 = std::clamp(float(face.left) * sx, 0.0f, float(width));
        box.y1 = std::clamp(float(face.top) * sy, 0.0f, float(height));
        box.x2 = std::clamp(float(face.right) * sx, 0.0f, float(width));
        box.y2 = std::clamp(float(face.bottom) * sy, 0.0f, float(height));
        box.score = face.score;
        // Drops boxes that have no area left after clamping to the picture.
        if (box.x2 > box.x1 && box.y2 > box.y1)
            faces.push_back(box);
    }
    return faces;
}

} // namespace qv_faceenhance
