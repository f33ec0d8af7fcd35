// Howling detection of 16 kHz microphone audio through the host, as a ratio to real
// time, against the floor of the same rounds through the host with detection off, and
// against the goal of a small share of one core.
#include "plugincomponent.h"
#include "pluginlibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSeconds = 120;
constexpr int kBlock = 160; // 10 ms
constexpr uint32_t kIndex = 0x4000032;
// Howling detection may take at most this share of one core, in per cent, at real time.
constexpr double kGoalSharePercent = 0.5;

std::string besideSelf(const char *argv0, const char *file)
{
    const std::string self = argv0;
    const std::string::size_type slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/" + file;
}

double runSeconds(rtchost::PluginComponent &component, const std::vector<int16_t> &audio)
{
    const auto start = std::chrono::steady_clock::now();
    for (size_t offset = 0; offset + kBlock <= audio.size(); offset += kBlock) {
        BufferPayload input { BufferPayloadPcm16, const_cast<int16_t *>(audio.data() + offset) };
        component.emptyThisBuffer(&input);
        BufferPayload output { BufferPayloadPcm16, nullptr };
        component.fillThisBuffer(&output);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void setEnabled(rtchost::PluginComponent &component, uint8_t on)
{
    PluginParamCommand command { 0, &on };
    PluginParamHolder holder {};
    holder.command = &command;
    component.setParameter(kIndex, &holder);
}

} // namespace

int main(int argc, char **argv)
{
    const std::string path = argc > 1 ? argv[1] : besideSelf(argv[0], "plugins/QVRtcAiHowling.so");
    rtchost::PluginLibrary library(path);
    if (!library.isLoaded()) {
        std::printf("bench_howling: %s\n", library.errorString().c_str());
        return 1;
    }
    rtchost::PluginComponent component(library.functions(rtchost::ExportLookup::Registry),
                                       "OMX.quorvel.aihowling.process");
    std::vector<int16_t> audio(size_t(kSeconds) * 16000);
    for (size_t n = 0; n < audio.size(); ++n)
        audio[n] = int16_t(6000 * std::sin(2 * M_PI * 1000.0 * double(n) / 16000.0)
                           + 500 * std::sin(double(n) * 0.37));

    const double floorSeconds = runSeconds(component, audio); // detection off
    setEnabled(component, 1);
    const double seconds = runSeconds(component, audio);
    std::printf("howling detection, %d s of 16 kHz audio through the host: %.1f ms, %.0f times "
                "faster than real time\n",
                kSeconds, seconds * 1000, seconds > 0 ? kSeconds / seconds : 0.0);
    std::printf("floor, the same rounds with detection off: %.1f ms\n", floorSeconds * 1000);
    const double share = 100.0 * seconds / kSeconds;
    const double floorShare = 100.0 * floorSeconds / kSeconds;
    std::printf("share of one core at real time: %.3f %% (the floor's %.3f %%)   goal <= %.1f %%: "
                "%s\n",
                share, floorShare, kGoalSharePercent,
                share <= kGoalSharePercent ? "met" : "NOT met");
    // Whether the detector still tells the tone from the silence before it.
    float likelihoods[32] = {};
    PluginParamCommand result { 1, likelihoods };
    component.getParameter(kIndex, &result);
    std::printf("verdict on the loud steady tone's last 1.28 s: %.2f (a howl) to %.2f\n",
                *std::min_element(likelihoods, likelihoods + 32),
                *std::max_element(likelihoods, likelihoods + 32));
    return 0;
}
