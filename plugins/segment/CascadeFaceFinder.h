// Faces found by OpenCV's face cascades, as the face kit finds them (FaceCascadeFinder):
// the luma fitted to 256 pixels on its longer side, the frontal cascade, the profile
// cascade on the picture and its mirror image when the frontal one finds nothing; the
// boxes scaled back to pixels of the luma.
#pragma once

#include "FaceCascadeFinder.h"
#include "FaceFinder.h"

#include <memory>
#include <string>

namespace qv_faceenhance {

class CascadeFaceFinder : public FaceFinder
{
public:
    // The longer side of the picture the cascades look at.
    static constexpr int FittedSide = 256;

    // profile may be empty: the frontal cascade alone.
    CascadeFaceFinder(std::string frontal, std::string profile);
    // The cascades where the build says Debian installs them (opencv-data).
    static std::unique_ptr<CascadeFaceFinder> installed();

    bool load() override;
    std::vector<FaceBox> find(const uint8_t *luma, int width, int height, int stride) override;

private:
    std::string m_frontal;
    std::string m_profile;
    FaceCascadeFinder m_cascades;
    std::vector<uint8_t> m_fitted;
};

} // namespace qv_faceenhance
