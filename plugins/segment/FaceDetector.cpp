#include "FaceDetector.h"

#include <algorithm>
#include <utility>

namespace qv_faceenhance {

FaceDetector::FaceDetector(std::unique_ptr<FaceFinder> finder)
    : m_finder(std::move(finder))
{ }

bool FaceDetector::setUp()
{
    m_loaded = m_finder && m_finder->load();
    return m_loaded;
}

std::vector<FaceBox> FaceDetector::detect(const uint8_t *luma, int width, int height, int stride)
{
    if (!m_loaded)
        return {};
    std::vector<FaceBox> candidates = m_finder->find(luma, width, height, stride);
    // A face the cascade saw in fewer than 7 windows (score 0.8) is too often none: on the
    // test photographs the only such find was a shirt.
    candidates.erase(
        std::remove_if(candidates.begin(), candidates.end(),
                       [](const FaceBox &box) { return !(box.score > kScoreThreshold); }),
        candidates.end());
    return mergeBoxes(std::move(candidates), &m_remembered);
}

} // namespace qv_faceenhance
