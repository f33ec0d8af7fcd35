// The faces marked by hand in tests/plugins/facedetect/data/marked_faces.tsv (its header
// says the columns), read as scenes: one photo (or a part cut out of it) at a scale, with
// its marked face boxes in pixels of the whole photograph.  Rows that do not have the six
// columns are left out; a test asserts that scenes were read.
#pragma once

#include <opencv2/core.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace facekittest {

// A landmark marked by hand: the kit's landmark number and its place on the photograph.
struct MarkedPoint
{
    int landmark = 0;
    float x = 0, y = 0;
};

struct MarkedBox
{
    std::string name;
    float box[4] = {}; // left, top, right, bottom
    std::vector<MarkedPoint> points; // where the table marks some
};

struct MarkedScene
{
    std::string photo; // "package folder/file"
    cv::Rect crop; // no area: the whole photograph
    float scale = 1.0f; // of the photo (after the crop) as the frame
    float boxTolerance = 0.2f; // of the face's width (left, right) or height (top, bottom)
    std::vector<MarkedBox> faces;

    // Frame pixels to pixels of the whole photograph.
    float photoX(float frameX) const { return frameX / scale + float(crop.x); }
    float photoY(float frameY) const { return frameY / scale + float(crop.y); }
};

inline std::vector<MarkedScene> readMarkedScenes(const std::string &table)
{
    std::vector<MarkedScene> scenes;
    std::ifstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::stringstream row(line);
        std::string cell;
        while (std::getline(row, cell, '\t'))
            cells.push_back(cell);
        if (cells.size() != 6)
            continue;
        cv::Rect crop;
        if (cells[2] != "-")
            std::stringstream(cells[2]) >> crop.x >> crop.y >> crop.width >> crop.height;
        if (scenes.empty() || scenes.back().photo != cells[1] || scenes.back().crop != crop) {
            MarkedScene scene;
            scene.photo = cells[1];
            scene.crop = crop;
            std::stringstream(cells[5]) >> scene.scale >> scene.boxTolerance;
            scenes.push_back(scene);
        }
        if (cells[3] == "-")
            continue;
        MarkedBox face;
        face.name = cells[0];
        std::stringstream(cells[3]) >> face.box[0] >> face.box[1] >> face.box[2] >> face.box[3];
        std::stringstream points(cells[4] == "-" ? std::string() : cells[4]);
        std::string mark;
        while (points >> mark) {
            MarkedPoint p;
            if (std::sscanf(mark.c_str(), "%d:%f,%f", &p.landmark, &p.x, &p.y) == 3)
                face.points.push_back(p);
        }
        scenes.back().faces.push_back(face);
    }
    return scenes;
}

// A photo key's file: "skimage/...", "dlib/..." or "opencv/..." in the given folders.
inline std::string markedPhotoPath(const std::string &key, const std::string &skimage,
                                   const std::string &dlib, const std::string &opencv)
{
    const size_t slash = key.find('/');
    if (slash == std::string::npos)
        return key;
    const std::string folder = key.substr(0, slash);
    const std::string file = key.substr(slash + 1);
    if (folder == "skimage")
        return skimage + "/" + file;
    if (folder == "dlib")
        return dlib + "/" + file;
    if (folder == "opencv")
        return opencv + "/" + file;
    return key;
}

} // namespace facekittest
