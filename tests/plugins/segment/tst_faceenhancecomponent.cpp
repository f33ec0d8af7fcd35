// The QVRtcFaceEnhance plug-in driven through the host: a frame without a face (a smooth
// gradient) comes out as the input, and any parameter is taken without effect.
#include "FaceSharpen.h"
#include "i420frame.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include <gtest/gtest.h>

#include <algorithm>

using rtchost::ExportLookup;
using rtchost::I420Frame;
using rtchost::PluginComponent;
using rtchost::PluginLibrary;

TEST(FaceEnhanceComponent, CopiesFramesWithoutFacesAndTakesAnyParameter)
{
    // Declared before the component, the library is destroyed after it, so the functions the
    // component was built from outlive it.
    PluginLibrary library(requiredEnvPath("QV_FACEENHANCE_PLUGIN"));
    ASSERT_TRUE(library.isLoaded()) << library.errorString();
    PluginComponent component(library.functions(ExportLookup::Registry),
                              "OMX.quorvel.faceenhance.process");
    ASSERT_TRUE(component.isValid());
    EXPECT_EQ(component.checkComponentName(), OMX_ErrorNone);
    int anything = 5;
    // Set before the first frame, so the exact copies below also show that the parameter had no
    // effect on the picture.
    EXPECT_EQ(component.setParameter(0x1234, &anything), OMX_ErrorNone);

    I420Frame input(320, 180, 336);
    // The loop runs to the stride, 336, and so gives the 16 padding columns known values too; the
    // luma comparison below runs over the whole buffer.
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 336; ++x)
            input.at(x, y) = uint8_t((x * 3 + y * 5) % 256);
    input.fillChroma(60);
    const bool engine = qv_faceenhance::processorHasAvx2();
    if (!engine)
        std::printf("no AVX2: the component has no engine and leaves frames untouched\n");
    // Set-up and the detector's first run fall on the early frames, so three are sent to reach the
    // steady state; each must succeed and come out alike.
    for (int frame = 0; frame < 3; ++frame) {
        I420Frame output(320, 180, 336);
        // The input has luma 0 at the origin and chroma 60, so a 9 left in a fresh output tells an
        // untouched frame from a copied one.
        output.fillLuma(9);
        output.fillChroma(9);
        ASSERT_EQ(component.processVideoFrame(input.desc(), output.desc()), OMX_ErrorNone);
        if (engine) {
            EXPECT_TRUE(std::equal(input.luma(), input.luma() + input.lumaBytes(), output.luma()));
            EXPECT_EQ(output.chroma()[0], 60);
        } else {
            EXPECT_EQ(output.luma()[0], 9);
        }
    }
}
