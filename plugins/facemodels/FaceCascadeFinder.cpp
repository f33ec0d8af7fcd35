#include "FaceCascadeFinder.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

constexpr double ScaleStep = 1.1;

// Where the face (cheek to cheek, forehead to chin) lies in a cascade's window, in shares
// of the window: {left, top, right, bottom}.  Frontal: measured with dlib's landmarks on
// 26 faces of Debian's example photographs (the jaw spans 0.10 to 0.92 of the window on
// average, the chin lies at 1.10).  Profile, for a face looking right: from the ear to the
// nose tip, hairline to chin, as marked on the cameraman of python3-skimage's data.
constexpr float FrontalFace[4] = { 0.09f, 0.0f, 0.91f, 1.02f };
constexpr float ProfileFace[4] = { 0.30f, 0.37f, 0.87f, 0.95f };

bool loadCascade(const std::string &path, const char *what, cv::CascadeClassifier *cascade)
{
    if (!std::ifstream(path, std::ios::binary).good()) {
        std::printf("Face models: the %s cascade \"%s\" cannot be opened (install opencv-data "
                    "or name another file); no face will be found\n",
                    what, path.c_str());
        return false;
    }
    bool loaded = false;
    try {
        loaded = cascade->load(path) && !cascade->empty();
    } catch (const cv::Exception &) {
        loaded = false;
    }
    if (!loaded)
        std::printf("Face models: \"%s\" is not a %s cascade; no face will be found\n",
                    path.c_str(), what);
    return loaded;
}

void detect(cv::CascadeClassifier &cascade, const cv::Mat &grey, const float (&share)[4],
            bool mirrored, std::vector<FoundFace> *faces)
{
    std::vector<cv::Rect> boxes;
    std::vector<int> neighbours;
    try {
        cascade.detectMultiScale(grey, boxes, neighbours, ScaleStep,
                                 FaceCascadeFinder::MinNeighbours);
    } catch (const cv::Exception &) {
        return;
    }
    for (size_t i = 0; i < boxes.size() && i < neighbours.size(); ++i) {
        const cv::Rect &r = boxes[i];
        const float x = float(mirrored ? grey.cols - (r.x + r.width) : r.x);
        const float w = float(r.width);
        const float h = float(r.height);
        // A mirrored window holds the face mirrored: its shares count from the right.
        const float left = mirrored ? 1.0f - share[2] : share[0];
        const float right = mirrored ? 1.0f - share[0] : share[2];
        FoundFace face;
        face.left = int(std::lround(x + left * w));
        face.top = int(std::lround(float(r.y) + share[1] * h));
        face.right = int(std::lround(x + right * w));
        face.bottom = int(std::lround(float(r.y) + share[3] * h));
        face.score = FaceCascadeFinder::scoreOf(neighbours[i]);
        faces->push_back(face);
    }
}

} // namespace

struct FaceCascadeFinder::Cascades
{
    cv::CascadeClassifier frontal;
    cv::CascadeClassifier profile;
    bool hasProfile = false;
    cv::Mat mirror;
};

FaceCascadeFinder::FaceCascadeFinder() = default;

FaceCascadeFinder::~FaceCascadeFinder() = default;

bool FaceCascadeFinder::load(const std::string &frontal, const std::string &profile)
{
    m_cascades.reset();
    auto cascades = std::make_unique<Cascades>();
    if (!loadCascade(frontal, "frontal-face", &cascades->frontal))
        return false;
    if (!profile.empty()) {
        if (!loadCascade(profile, "profile-face", &cascades->profile))
            return false;
        cascades->hasProfile = true;
    }
    m_cascades = std::move(cascades);
    return true;
}

bool FaceCascadeFinder::isLoaded() const
{
    return m_cascades != nullptr;
}

float FaceCascadeFinder::scoreOf(int neighbours)
{
    if (neighbours <= 0)
        return 0.0f;
    return float(neighbours) / (float(neighbours) + 1.5f);
}

std::vector<FoundFace> FaceCascadeFinder::find(const uint8_t *grey, int width, int height,
                                               int stride)
{
    std::vector<FoundFace> faces;
    if (!m_cascades || !grey || width < 1 || height < 1 || stride < width)
        return faces;
    // Only read.
    const cv::Mat picture(height, width, CV_8UC1, const_cast<uint8_t *>(grey), size_t(stride));
    detect(m_cascades->frontal, picture, FrontalFace, false, &faces);
    if (faces.empty() && m_cascades->hasProfile) {
        detect(m_cascades->profile, picture, ProfileFace, false, &faces);
        cv::flip(picture, m_cascades->mirror, 1);
        detect(m_cascades->profile, m_cascades->mirror, ProfileFace, true, &faces);
    }
    return faces;
}
