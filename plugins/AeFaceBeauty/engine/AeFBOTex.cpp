/*
 * Ties the release of a pool's texture to the destruction of its holder.
 */
#include "engine/AeFBOTex.h"

#include "engine/FrameBufferPool.h"

namespace AE_TL {

AeFBOTex::AeFBOTex(GLuint textureName, FrameBufferPool *owningPool)
    : texture(textureName)
    , pool(owningPool)
{ }

AeFBOTex::~AeFBOTex()
{
    // Without a pool, or with the no-texture value, nothing is released.
    if (pool != nullptr && texture != 0xFFFFFFFFu) {
        pool->ReleaseByTexture(texture);
    }
}

} // namespace AE_TL
