// Face boxes from OpenCV's Haar cascades: the frontal-face cascade on the whole picture,
// and, when it finds nothing, the profile-face cascade on the picture and on its mirror
// image (the cascade knows faces turned one way only).  Boxes are the faces within the
// cascades' windows (cheek to cheek, forehead to chin; ear to nose tip for a profile), in
// the picture's pixels, with a score in 0..1 made from the number of overlapping windows
// that found the face.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FoundFace
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    float score = 0.0f;
};

class FaceCascadeFinder
{
public:
    // Windows of one face the cascade must agree on before it reports the face.
    static constexpr int MinNeighbours = 2;

    FaceCascadeFinder();
    ~FaceCascadeFinder();
    FaceCascadeFinder(const FaceCascadeFinder &) = delete;
    FaceCascadeFinder &operator=(const FaceCascadeFinder &) = delete;

    // The frontal cascade and, when profile is not empty, the profile cascade.  False when
    // a file cannot be read as a cascade; one line on the console then names it.
    bool load(const std::string &frontal, const std::string &profile);
    bool isLoaded() const;

    // Faces in a width x height grey picture whose rows lie stride bytes apart.
    std::vector<FoundFace> find(const uint8_t *grey, int width, int height, int stride);

    // n windows agreeing: n / (n + 1.5), so that 4 or more make a new face's 0.7 and 2
    // keep a tracked face above 0.56.
    static float scoreOf(int neighbours);

private:
    struct Cascades;
    std::unique_ptr<Cascades> m_cascades;
};
