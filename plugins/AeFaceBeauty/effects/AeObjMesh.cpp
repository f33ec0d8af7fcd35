/*
 * Parses OBJ text into flat triangle lists in two passes. The first splits the text into words and
 * collects positions, texture coordinates and faces; the second checks each face's indices against
 * the finished lists and copies out its corners. A face may therefore come before the vertices it
 * names. Both public functions share one parser, and ObjKind decides whether texture coordinates
 * and four-cornered faces are read.
 */
#include "effects/AeObjMesh.h"

#include "engine/AeLog.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace AE_TL {

namespace {

enum class ObjKind { Model, Occluder };

// Line ends count as plain spaces, so an entry may run over several lines.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The words of the text; words longer than kAeObjMaxWordBytes are counted and dropped.
std::vector<std::string_view> splitWords(const char *text, int &dropped)
{
    std::vector<std::string_view> words;
    const char *p = text;
    while (*p != '\0') {
        while (*p != '\0' && isSpace(*p)) {
            ++p;
        }
        const char *start = p;
        while (*p != '\0' && !isSpace(*p)) {
            ++p;
        }
        const size_t length = static_cast<size_t>(p - start);
        // Only white space was left before the end of the text.
        if (length == 0) {
            break;
        }
        if (length > static_cast<size_t>(kAeObjMaxWordBytes)) {
            ++dropped;
            continue;
        }
        words.emplace_back(start, length);
    }
    return words;
}

// The whole word has to be a number: "1.5x" is refused and out stays as it was. The plus sign is
// skipped by hand because from_chars does not accept one.
bool readReal(std::string_view word, float &out)
{
    const char *first = word.data();
    const char *last = first + word.size();
    if (first != last && *first == '+') {
        ++first;
    }
    float value = 0.0f;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last || first == last) {
        return false;
    }
    out = value;
    return true;
}

// An optionally signed decimal integer at p; huge values come back as INT64_MIN (never an
// index).  False when no digit is there.
bool readIndex(const char *&p, const char *last, int64_t &out)
{
    const char *first = p;
    if (first != last && *first == '+') {
        ++first;
    }
    const auto result = std::from_chars(first, last, out);
    if (result.ptr == first) {
        return false;
    }
    if (result.ec != std::errc()) {
        // from_chars leaves out untouched on overflow but moves past the digits. The group still
        // parses, and the range check later drops its face.
        out = INT64_MIN;
    }
    p = result.ptr;
    return true;
}

// hasTexture tells an index left out, which is allowed, from a written 0, which drops the face.
struct Group
{
    int64_t vertex = 0;
    int64_t texture = 0;
    bool hasTexture = false;
};

// "v", "v/t", "v/t/n", "v//n" and "v/" forms; false for any other word.
bool readGroup(std::string_view word, Group &group)
{
    const char *p = word.data();
    const char *last = p + word.size();
    Group g;
    if (!readIndex(p, last, g.vertex)) {
        return false;
    }
    if (p != last && *p == '/') {
        ++p;
        // For "v//n" no digit follows the first slash: readIndex returns false without moving p,
        // and the second slash is seen next.
        g.hasTexture = readIndex(p, last, g.texture);
        if (p != last && *p == '/') {
            ++p;
            int64_t normal = 0;
            // Read only to move p past it; the value and the result are ignored, so "v/t/" passes
            // too.
            readIndex(p, last, normal);
        }
    }
    if (p != last) {
        return false;
    }
    group = g;
    return true;
}

struct Face
{
    Group groups[4];
    int count = 0;
};

AeObjMesh parseObj(const char *text, const char *name, ObjKind kind)
{
    AeObjMesh mesh;
    if (text == nullptr) {
        return mesh;
    }
    int dropped = 0;
    const std::vector<std::string_view> words = splitWords(text, dropped);
    // Index 0 of each list is a stand-in, so file indices (from 1) index the lists.
    std::vector<float> vertices { 0.0f, 0.0f, 0.0f };
    std::vector<float> coords { 0.0f, 0.0f };
    std::vector<Face> faces;
    const int maxGroups = kind == ObjKind::Model ? 4 : 3;
    size_t i = 0;
    while (i < words.size()) {
        const std::string_view word = words[i++];
        if (word == "v" || (word == "vt" && kind == ObjKind::Model)) {
            const int count = word == "v" ? 3 : 2;
            std::vector<float> &list = word == "v" ? vertices : coords;
            // "v 1 2 f" stores (1, 2, 0): the "f" fails as a number, i stays on it, and the main
            // loop then starts a face there.
            for (int k = 0; k < count; ++k) {
                float value = 0.0f;
                // A word that is no number ends the entry (missing parts are 0) and is
                // read again as a word of its own.
                if (i < words.size() && readReal(words[i], value)) {
                    ++i;
                } else {
                    value = 0.0f;
                }
                list.push_back(value);
            }
        } else if (word == "f") {
            Face face;
            // Groups beyond the limit stay in the stream and are passed over as unknown words: "f
            // 1 2 3 4 5" keeps four corners for a model and three for an occluder.
            while (face.count < maxGroups && i < words.size()
                   && readGroup(words[i], face.groups[face.count])) {
                ++face.count;
                ++i;
            }
            // Stored even with too few groups, so that the face number in the log counts every "f"
            // in the file.
            faces.push_back(face);
        }
    }
    // The counts include entry 0: a file with one vertex gives 2, and the only valid index is 1.
    const int64_t vertexCount = static_cast<int64_t>(vertices.size() / 3);
    const int64_t coordCount = static_cast<int64_t>(coords.size() / 2);
    auto inLists = [&](const Face &face) {
        if (face.count < 3) {
            return false;
        }
        for (int k = 0; k < face.count; ++k) {
            const Group &g = face.groups[k];
            if (g.vertex < 1 || g.vertex >= vertexCount) {
                return false;
            }
            if (kind == ObjKind::Model && g.hasTexture
                && (g.texture < 1 || g.texture >= coordCount)) {
                return false;
            }
        }
        return true;
    };
    // Copies three corners without any range check, so inLists must have accepted the face first.
    auto addTriangle = [&](const Face &face, int a, int b, int c) {
        for (int k : { a, b, c }) {
            const Group &g = face.groups[k];
            const size_t v = static_cast<size_t>(g.vertex) * 3;
            mesh.positions.insert(mesh.positions.end(), &vertices[v], &vertices[v] + 3);
            if (kind == ObjKind::Model) {
                const size_t t = g.hasTexture ? static_cast<size_t>(g.texture) * 2 : 0;
                mesh.texCoords.push_back(coords[t]);
                // The flip applies to entry 0 as well, so a corner without a texture index gets
                // (0, 1) in the mesh.
                mesh.texCoords.push_back(1.0f - coords[t + 1]);
            }
        }
    };
    int firstSkipped = -1;
    for (size_t f = 0; f < faces.size(); ++f) {
        const Face &face = faces[f];
        if (!inLists(face)) {
            if (firstSkipped < 0) {
                firstSkipped = static_cast<int>(f) + 1;
            }
            ++mesh.skippedFaces;
            continue;
        }
        // The quad is cut along the diagonal from corner 0 to corner 2, and both triangles keep
        // the winding of the file.
        if (face.count == 4) {
            addTriangle(face, 0, 2, 3);
        }
        addTriangle(face, 0, 1, 2);
    }
    if (mesh.skippedFaces > 0) {
        // One line for the whole file, however many faces were skipped; the name is cut at 200
        // characters.
        outputLog("OBJ %.200s: %d face(s) name an index outside the lists or have fewer than "
                  "three groups, skipped (first: face %d)\n",
                  name, mesh.skippedFaces, firstSkipped);
    }
    if (dropped > 0) {
        outputLog("OBJ %.200s: %d word(s) longer than %d characters skipped\n", name, dropped,
                  kAeObjMaxWordBytes);
    }
    return mesh;
}

} // namespace

AeObjMesh parseObjModel(const char *text, const char *name)
{
    return parseObj(text, name, ObjKind::Model);
}

AeObjMesh parseObjOccluder(const char *text, const char *name)
{
    return parseObj(text, name, ObjKind::Occluder);
}

} // namespace AE_TL
