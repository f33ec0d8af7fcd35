// The 3D model effect's folder on a software GL context: pictures upright and in the
// engine's channel order, models in list order, external textures from their properties,
// names that leave the folder refused, a new folder replacing every model, release with a
// GL error pending, and the effect drawn through a template.
#include "AeGLObjectNames.h"
#include "AeModelFixture.h"

#include "timeline/AeTimeline.h"

#include <fstream>
#include <set>
#include <string>

using namespace AE_TL;
using namespace AE_TL::modeltest;

// The picture's top row is at the model's top: v is turned over when read.
TEST_F(ModelTest, PictureKeepsItsTopUp)
{
    writePicture(m_folder + "halves.png", 2, 2,
                 [](int, int y) { return y == 0 ? kOther : kModel; });
    Write("quad.obj", quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2));
    MakeEffect(R"({"models":[{"model":"quad.obj","diffusetex":"halves.png"}]})");
    const AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 32, 44, kOther)); // upper rows of the output
    EXPECT_TRUE(pixelIs(out, 32, 20, kModel));
}

// Models draw in list order, a later one over an earlier one at the same depth.
TEST_F(ModelTest, LaterModelsDrawOverEarlierOnes)
{
    WritePicture("other.png", kOther);
    Write("quad.obj", quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2));
    Write("small.obj", quadObj(-kHalf / 4, -kHalf / 4, kHalf / 4, kHalf / 4));
    MakeEffect(R"({"models":[{"model":"quad.obj","diffusetex":"model.png"},
                             {"model":"small.obj","diffusetex":"other.png"}]})");
    const AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 32, 32, kOther));
    EXPECT_TRUE(pixelIs(out, 20, 20, kModel));
}

// An external model draws the texture its int property names, and nothing before that.
TEST_F(ModelTest, ExternalModelDrawsTheTextureOfItsProperty)
{
    Write("quad.obj", quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2));
    Write("small.obj", quadObj(-kHalf / 8, -kHalf / 8, kHalf / 8, kHalf / 8));
    MakeEffect(R"({"models":[{"model":"small.obj","diffusetex":"model.png"},
                             {"model":"quad.obj","istex":1,"diffusetex":"model.png"}]})");
    // Blend mode, folder, the external model's texture, the face copy.
    ASSERT_EQ(m_effect->GetPropCount(), 4);
    AePropData *record = nullptr;
    ASSERT_TRUE(m_effect->GetPropItem(3, &record));
    EXPECT_EQ(record->type, AePropFaceInfo);
    EXPECT_EQ(record->size, 10360);

    AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 20, 20, kInput));
    EXPECT_TRUE(pixelIs(out, 32, 32, kModel));

    const GLuint external = MakeTexture(AeCpuPicture::Make(2, 2, [](int, int, uint8_t *p) {
        p[0] = kOther.r;
        p[1] = kOther.g;
        p[2] = kOther.b;
        p[3] = 255;
    }));
    m_textures.push_back(external);
    const int32_t name = static_cast<int32_t>(external);
    const AePropData value { false, AePropInt, sizeof name, const_cast<int32_t *>(&name) };
    ASSERT_TRUE(m_effect->SetProperty(2, &value));
    out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 20, 20, kOther));
    EXPECT_TRUE(pixelIs(out, 32, 32, kOther)); // the later model covers the first
}

// Names in model.json that climb out of the folder are refused: the mesh and picture
// beside the folder are never read.
TEST_F(ModelTest, NamesOutsideTheFolderAreNotRead)
{
    std::ofstream(m_root + "outside.obj") << quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2);
    writePicture(m_root + "outside.png", 4, 4, [](int, int) { return kOther; });
    Write("quad.obj", quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2));
    MakeEffect(R"({"models":[{"model":"../outside.obj","diffusetex":"model.png"},
                             {"model":"quad.obj","diffusetex":"../outside.png","depth":0}],
                  "occluder":"../outside.obj"})");
    const AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(LogContains("leaves the template folder"));
    const uint8_t *p = out.At(32, 32);
    EXPECT_FALSE(std::abs(p[0] - kOther.r) <= 2 && std::abs(p[1] - kOther.g) <= 2
                 && std::abs(p[2] - kOther.b) <= 2);
    EXPECT_FALSE(std::abs(p[0] - kModel.r) <= 2 && std::abs(p[1] - kModel.g) <= 2
                 && std::abs(p[2] - kModel.b) <= 2);
}

// A folder set after initialisation draws its models at the next frame; the replaced
// models' GL objects go, and text that is not JSON leaves no models and the three fixed
// properties.  A folder without model.json changes nothing.
TEST_F(ModelTest, ANewFolderReplacesEveryModel)
{
    Write("quad.obj", quadObj(-kHalf / 8, -kHalf / 8, kHalf / 8, kHalf / 8));
    MakeEffect(R"({"models":[{"model":"quad.obj","diffusetex":"model.png","istex":0}]})");
    Draw(faces({ { 0.5f, 0.5f } }));
    const std::set<GLuint> buffersBefore = liveGLNames(AeGLObject::Buffer);

    const std::string second = m_root + "second/";
    ASSERT_EQ(mkdir(second.c_str(), 0700), 0);
    std::ofstream(second + "wide.obj") << quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2);
    writePicture(second + "p.png", 4, 4, [](int, int) { return kOther; });
    std::ofstream(second + "model.json")
        << R"({"models":[{"model":"wide.obj","diffusetex":"p.png"}]})";
    ASSERT_TRUE(SetFolder(second));
    AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 32, 32, kOther));
    EXPECT_TRUE(pixelIs(out, 20, 20, kOther));
    EXPECT_EQ(liveGLNames(AeGLObject::Buffer).size(), buffersBefore.size());

    const std::string empty = m_root + "empty/";
    ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
    ASSERT_TRUE(SetFolder(empty));
    out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 32, 32, kOther));

    const std::string broken = m_root + "broken/";
    ASSERT_EQ(mkdir(broken.c_str(), 0700), 0);
    std::ofstream(broken + "model.json") << R"({"models":[)";
    ASSERT_TRUE(SetFolder(broken));
    EXPECT_EQ(m_effect->GetPropCount(), 3);
    out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 32, 32, kInput));
}

// ReleaseGL with someone else's GL error pending logs it, clears it and still deletes the
// programs, buffers and pictures.
TEST_F(ModelTest, ReleaseWithAPendingErrorStillDeletes)
{
    const std::set<GLuint> programs = liveGLNames(AeGLObject::Program);
    const std::set<GLuint> buffers = liveGLNames(AeGLObject::Buffer);
    const std::set<GLuint> textures = liveGLNames(AeGLObject::Texture);
    Write("quad.obj", quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2));
    Write("head.obj", occluderObj(-kHalf, -kHalf, 0.0f, kHalf, 20.0f));
    MakeEffect(R"({"models":[{"model":"quad.obj","diffusetex":"model.png"}],
                  "occluder":"head.obj"})");
    Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_GT(liveGLNames(AeGLObject::Buffer).size(), buffers.size());
    glEnable(0xFFFF); // GL_INVALID_ENUM, left pending
    m_effect->ReleaseGL();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(LogContains("Error in AeModelEffect::ReleaseGL() glGetError != GL_NO_ERROR"));
    EXPECT_EQ(liveGLNames(AeGLObject::Program), programs);
    EXPECT_EQ(liveGLNames(AeGLObject::Buffer), buffers);
    EXPECT_EQ(liveGLNames(AeGLObject::Texture), textures);

    // Initialised again, it draws as before.
    ASSERT_TRUE(m_effect->InitializeGL(false, kSize, kSize));
    const AeCpuPicture out = Draw(faces({ { 0.5f, 0.5f } }));
    EXPECT_TRUE(pixelIs(out, 40, 32, kModel));
    EXPECT_TRUE(pixelIs(out, 24, 32, kInput));
}

// A template with MODEL on its camera layer, its folder named relative to the template:
// the face given to the timeline carries the model, and the occluder hides its left half
// (the layer's target has the depth buffer the effect asks for).
TEST_F(ModelTest, DrawsThroughATemplate)
{
    Write("quad.obj", quadObj(-kHalf / 2, -kHalf / 2, kHalf / 2, kHalf / 2));
    Write("head.obj", occluderObj(-kHalf, -kHalf, 0.0f, kHalf, 20.0f));
    Write("model.json", R"({"models":[{"model":"quad.obj","diffusetex":"model.png"}],
                           "occluder":"head.obj"})");
    std::ofstream(m_root + "model_template.json")
        << R"({"v":"4.6.8","fr":24,"sf":0,"ef":100,"w":64,"h":64,
        "assets":[{"id":"cam_00","w":64,"h":64,"p":"face.cam"}],"effects":[],
        "cam":{"sf":0,"ef":100,"props":[]},
        "layers":[{"id":1,"parent":-1,"ty":2,"sf":0,"ef":100,"aid":"cam_00","effects":[
            {"id":"402619DB-475C-464C-B14B-329FCA45A9A3","sf":-1,"ef":-1,
             "props":[{"ty":5,"v":"fx/"}]}]}]})";
    AeTimeline timeline(true, false, nullptr);
    ASSERT_GT(timeline.LoadTemplate(m_root, "model_template.json", nullptr, true, false, false,
                                    nullptr, 0, 0),
              0);
    const AeFaceDetectInfo face = faces({ { 0.5f, 0.5f } });
    timeline.SetFaceDetectInfo(&face);
    timeline.Info()->camera
        = AeCameraValues { static_cast<int>(m_input), -1, 0, kSize, kSize, kSize, kSize, 0, 0 };
    setCameraCropScale({ 1.0f, 1.0f, 640.0f });
    timeline.RenderFrame(5, kSize, kSize, true, nullptr, 1, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           static_cast<GLuint>(timeline.OutputTexture()), 0);
    const AeCpuPicture out = ReadBack(kSize, kSize);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    timeline.ReleaseGL();
    timeline.Clear();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(pixelIs(out, 8, 32, kInput));
    EXPECT_TRUE(pixelIs(out, 24, 32, kInput));
    EXPECT_TRUE(pixelIs(out, 40, 32, kModel));
}
