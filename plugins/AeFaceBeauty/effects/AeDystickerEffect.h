// Dynamic stickers (row DYNAMICSTICKER): the picture sequences of an effect folder's
// "sticker.json" drawn over the input, each pinned to a face anchor of every detected
// face (following its width and head pose) or covering the frame.  Elements can wait for
// a face action (a trigger) and then play a set number of passes.  Every quad is drawn
// through one inner TRANSFORMSTICKER effect.
#pragma once

#include "effects/AeStickerConfig.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeGLUtils.h"

#include <memory>
#include <string>
#include <vector>

namespace AE_TL {

class AeTransformEffect;

class AeDystickerEffect : public AeBaseEffectGL
{
public:
    // Elements 0..9 may draw an outside texture ("istex"), each through an int property.
    static constexpr int kExternalSlots = 10;
    // The longest picture file name (folder included) that is opened; longer ones are
    // refused with a log line, never cut short.
    static constexpr size_t kMaxPictureName = 255;

    explicit AeDystickerEffect(const std::string &effectId);
    ~AeDystickerEffect() override;

    // A new folder (property 1) reloads "sticker.json"; setting the last property (the
    // face copy) makes the sticker ready for triggers.
    bool SetProperty(int index, const AePropData *value) override;
    bool InitializeGL(bool isOES, int width, int height) override;
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;
    bool NeedFaceInfo() override;

private:
    struct AeStickerFrame
    {
        GLuint texture = kAeNoTexture;
        bool loaded = false;
        bool usable = false; // the picture decoded and went up
    };
    struct AeStickerElement
    {
        AeStickerElementConfig config;
        bool active = false;
        int64_t startMs = 0;
        GLuint current = kAeNoTexture; // drawn this frame; none draws nothing
        std::vector<AeStickerFrame> frames;
        int slot = -1; // external-texture slot, -1 none
        bool refused = false; // a picture name was refused (logged once)
    };

    void Load();
    void UpdateFaceAndTriggers();
    void UpdatePictures();
    void UpdatePicture(AeStickerElement &element);
    GLuint PictureTexture(AeStickerElement &element, int picture);
    void DrawElement(AeStickerElement &element);
    void DrawQuad(GLuint texture);
    static void ReleaseTextures(AeStickerElement &element);

    std::string m_folder;
    std::string m_loadedFolder;
    int64_t m_timeMs = -1;
    float m_beat = -1.0f;
    AeFaceDetectInfo m_faceCopy {};

    std::vector<AeStickerElement> m_elements;
    std::unique_ptr<AeTransformEffect> m_transform;
    int m_triggerBits = -1;
    int m_triggerUnion = 0;
    int m_triggerCount = 1;
    int64_t m_triggerSleepMs = 1000;
    int m_triggerIndex = 0;
    int64_t m_lastSwitchMs = 0;
    bool m_switched = false; // the trigger index advanced at least once
    bool m_ready = false;
    bool m_fullFrame = false;
    bool m_faceFree = false;
    bool m_defaultFace = false;
    bool m_mirroredAnchors = false;
    bool m_flipYaw = false;
    int32_t m_slots[kExternalSlots];
};

} // namespace AE_TL
