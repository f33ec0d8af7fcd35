/*
 * Guards a single engine behind result codes: both creates load the GL entry points, build an
 * engine and keep it only if its load succeeds, and detect forwards frames to it.
 */
#include "FaceKitHandle.h"

#include "FaceAlignmentTracker.h"
#include "FaceKitEngine.h"

#include <GL/glew.h>

namespace {

int initialiseGl()
{
    // GLEW reads this flag inside glewInit, so it has to be set first.
    glewExperimental = GL_TRUE;
    return glewInit() == GLEW_OK ? FaceKitHandle::Ok : FaceKitHandle::GlInitFailed;
}

// The kit's own landmark stage.
std::unique_ptr<FaceKitAligner> makeAligner()
{
    return std::make_unique<FaceAlignmentTracker>();
}

} // namespace

FaceKitHandle::FaceKitHandle() = default;

FaceKitHandle::~FaceKitHandle() = default;

int FaceKitHandle::createFromFile(const char *path)
{
    if (initialiseGl() != Ok)
        return GlInitFailed;
    // The engine is built in a local and moved in at the end, so a failed load destroys the local
    // one and does not touch m_engine.
    auto engine = std::make_unique<FaceKitEngine>(makeAligner);
    const int code = engine->loadFromFile(path);
    if (code != Ok)
        return code;
    m_engine = std::move(engine);
    return Ok;
}

int FaceKitHandle::createFromMemory(const uint8_t *bundle, int32_t size)
{
    if (!bundle || size <= 0)
        return BadArgument;
    if (initialiseGl() != Ok)
        return GlInitFailed;
    auto engine = std::make_unique<FaceKitEngine>(makeAligner);
    const int code = engine->loadFromMemory(bundle, size_t(size));
    if (code != Ok)
        return code;
    m_engine = std::move(engine);
    return Ok;
}

int FaceKitHandle::destroy()
{
    m_engine.reset();
    return Ok;
}

int FaceKitHandle::detect(const KitImage *image, const KitTexture *texture, int orientation,
                          FaceKitResult *result)
{
    if (!m_engine)
        return NoEngine;
    // One source is enough. The engine check comes first, so an empty handle answers NoEngine even
    // for bad arguments.
    if ((!image && !texture) || !result)
        return BadArgument;
    return m_engine->detectFrame(image, texture, orientation, result);
}

int FaceKitHandle::setParams(int32_t, int32_t)
{
    return m_engine ? Ok : NoEngine;
}
