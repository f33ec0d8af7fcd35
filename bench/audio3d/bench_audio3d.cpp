// Spatial audio of four moving voices at 48 kHz through the host, as a ratio to real
// time, against the floor of the same rounds with the engine mixing no voice.
#include "Audio3dRecords.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSeconds = 60;
constexpr int kFrames = 240; // 5 ms at 48 kHz
constexpr int kSources = 4;
constexpr uint32_t kIndex = 0x4000034;

// Builds a path in the program's own folder: "build/bench_audio3d" gives "build/" plus file, and a
// bare name without a slash gives "./" plus file.
std::string besideSelf(const char *argv0, const char *file)
{
    const std::string self = argv0;
    const std::string::size_type slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/" + file;
}

void set(rtchost::PluginComponent &component, int32_t command, const void *value)
{
    // The command record holds a non-const pointer, hence the cast. It lives on the stack, so it
    // is valid only during the call.
    PluginParamCommand cmd { command, const_cast<void *>(value) };
    component.setParameter(kIndex, &cmd);
}

// Returns the wall-clock seconds for all blocks. With feedVoices false the same number of mixes is
// fetched but no position or samples are sent, which gives the floor.
double run(rtchost::PluginComponent &component, const std::vector<int32_t> &sources,
           const std::vector<int16_t> &voice, bool feedVoices)
{
    std::vector<int16_t> mix(2 * kFrames);
    // 60 s * 48000 / 240 = 12000 blocks. The mix buffer above has two samples per frame, 480 in
    // all, and is reused for each block.
    const int blocks = kSeconds * 48000 / kFrames;
    const auto start = std::chrono::steady_clock::now();
    for (int block = 0; block < blocks; ++block) {
        for (size_t s = 0; s < sources.size() && feedVoices; ++s) {
            QvAudio3DOMX::AudioSourceRecord record;
            record.sourceId = sources[s];
            // Each voice circles at radius 3 in the plane of position[0] and position[2]. At 200
            // blocks a second, 0.01 per block is 2 radians a second, and the voices start 1.5
            // radians apart.
            const double angle = 0.01 * block + 1.5 * double(s);
            record.position[0] = float(3 * std::cos(angle));
            record.position[2] = float(3 * std::sin(angle));
            set(component, 17, &record);
            // The record points at the shared voice buffer, which must therefore hold at least
            // kFrames samples while the command runs.
            record.samples = voice.data();
            record.channels = 1;
            record.frames = kFrames;
            set(component, 20, &record);
        }
        BufferPayload output { BufferPayloadPcm16, mix.data() };
        component.fillThisBuffer(&output);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    // The first argument replaces the default plugin path.
    const std::string path = argc > 1 ? argv[1] : besideSelf(argv[0], "plugins/QVRtcAudio3D.so");
    rtchost::PluginLibrary library(path);
    if (!library.isLoaded()) {
        std::printf("bench_audio3d: %s\n", library.errorString().c_str());
        return 1;
    }
    rtchost::PluginComponent component(library.functions(rtchost::ExportLookup::Registry),
                                       "OMX.quorvel.audio3deffect.process");
    const int32_t frames = kFrames;
    set(component, 4, &frames);
    set(component, 0, nullptr);
    QvAudio3DOMX::AudioSceneRecord scene;
    std::vector<int32_t> sources;
    for (int s = 0; s < kSources; ++s) {
        set(component, 21, &scene);
        // The id is read back with the same command number right after each set, and run() later
        // puts it in sourceId to address that voice.
        int32_t id = 0;
        PluginParamCommand get { 21, &id };
        component.getParameter(kIndex, &get);
        sources.push_back(id);
    }
    vraudio::RoomDescription room;
    room.dimensions[0] = 8;
    room.dimensions[1] = 3;
    room.dimensions[2] = 6;
    for (auto &material : room.material_names)
        material = vraudio::kPlasterSmooth;
    set(component, 13, &room);
    const uint8_t on = 1;
    set(component, 14, &on);
    std::vector<int16_t> voice(kFrames);
    // A 220 Hz tone fits 1.1 periods into 240 samples, so the repeated block jumps at each seam.
    // That does not matter here, since only time is measured.
    for (int n = 0; n < kFrames; ++n)
        voice[size_t(n)] = int16_t(5000 * std::sin(2 * M_PI * 220.0 * n / 48000.0));

    // The floor runs first, on the same component, so that no voice has been fed or moved yet when
    // it is measured.
    const double floorSeconds = run(component, sources, voice, false);
    const double seconds = run(component, sources, voice, true);
    // The ratio is audio seconds over measured seconds: 60 s mixed in 0.5 s prints 120 times. A
    // measured time of zero prints 0.
    std::printf("spatial audio, %d voices, %d s at 48 kHz through the host: %.1f ms, %.0f times "
                "faster than real time\n",
                kSources, kSeconds, seconds * 1000, seconds > 0 ? kSeconds / seconds : 0.0);
    std::printf("floor, the same mixes with no voice fed: %.1f ms\n", floorSeconds * 1000);
    return 0;
}
