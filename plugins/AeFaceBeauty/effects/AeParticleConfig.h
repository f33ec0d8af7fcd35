// What an effect folder's "particle.json" says: the sprite sheets ("textures") and the
// emitters ("elements").  The one place where that file is read.
#pragma once

#include <string>
#include <vector>

namespace AE_TL {

// One sprite sheet: pictures laid out in columns x rows, shown for a duration each.
struct AeParticleSheetConfig
{
    std::string name; // "texid", what emitters refer to
    std::string path; // "path", relative to the effect folder
    int columns = 1; // "sizex", at least 1
    int rows = 1; // "sizey", at least 1
    int pictures = 1; // "num", at least 1
    float pictureDuration = 40.0f; // "duration", ms per picture
    // "seqmode": 1 hold the last picture, 2 back to the first, 3 ping-pong, 4 never
    // advance, anything else loop.
    int sequenceMode = 0;
};

// One emitter.  Rates are per millisecond, times in milliseconds, sizes in tenths of a
// unit, colours r, g, b, a.
struct AeParticleEmitterConfig
{
    float rate = 0.0f; // "generate"
    float lifetime = 0.0f; // "lifetime"
    float minColour[4] = { 1, 1, 1, 1 };
    float maxColour[4] = { 1, 1, 1, 1 };
    int shape = 0; // "path": 0 box, 1 line, 2 circle
    float radius = 0.5f;
    float centre[3] = { 0, 0, 0 };
    float minPosition[3] = { 0, 0, 0 };
    float maxPosition[3] = { 0, 0, 0 };
    float minSpeed[3] = { 0, 0, 0 };
    float maxSpeed[3] = { 0, 0, 0 };
    float minAcceleration[3] = { 0, 0, 0 };
    float maxAcceleration[3] = { 0, 0, 0 };
    float fadeInColour[4] = { 0, 0, 0, 0 }; // "incolor"
    float fadeOutColour[4] = { 0, 0, 0, 0 }; // "outcolor"
    float fadeInShare = 0.0f; // "inpercent"
    float fadeOutShare = 0.0f; // "outpercent"
    float minStartSize = 1.0f;
    float maxStartSize = 1.0f;
    float minEndSize = 1.0f;
    float maxEndSize = 1.0f;
    float minRotate = 0.0f; // degrees per ms
    float maxRotate = 0.0f;
    std::string sheetName; // "texid"
    int blend = 0; // "bm": 16 additive, else premultiplied over
    bool billboard = false; // drawn through the face pose
    bool touchDriven = false; // "active": emits only while the screen is touched
};

struct AeParticleConfig
{
    std::vector<AeParticleSheetConfig> sheets;
    std::vector<AeParticleEmitterConfig> emitters;
};

// Parses the text of a "particle.json"; false (config untouched) when it is not JSON.
// Missing members keep their defaults; counts and layouts below 1 count as 1.
bool parseParticleConfig(const char *text, AeParticleConfig &config);

} // namespace AE_TL
