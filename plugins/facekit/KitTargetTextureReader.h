// Reads a texture back through the kit's off-screen target and copy program: the whole
// texture is drawn at the requested size and its RGBA pixels are read.  Needs the caller's
// current GL context; the program and the target are made on the first read.
#pragma once

#include "KitCopyProgram.h"
#include "KitRenderTarget.h"
#include "KitTextureReader.h"

class KitTargetTextureReader : public KitTextureReader
{
public:
    enum Result : int {
        Ok = 0,
        BadSize = 1,
        NoProgram = 2,
        NoTarget = 3,
    };

    ~KitTargetTextureReader() override;

    int read(const KitTexture &texture, int width, int height, uint8_t *rgba) override;
    void release() override;

private:
    KitCopyProgram m_program;
    KitRenderTarget m_target;
};
