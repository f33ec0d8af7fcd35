#include "plugincamerastages.h"

#include "BeautyParam.h"
#include "i420image.h"
#include "offscreenglcontext.h"
#include "pluginshelf.h"
#include "templatecheck.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {

constexpr uint32_t kDetectIndex = 0x7000023;
constexpr uint32_t kBeautyIndex = 0x7000024;
// QVRtcFaceDetect's commands.
constexpr int32_t kDetectModel = 0;
constexpr int32_t kDetectOrientation = 2;
// The published points as QVRtcBeauty's camera takes them: the detector normalises a point
// of an upright picture as (row, column); the beauty engine draws its anchors with x turned
// about the middle, over the picture it answers the right way up.  Its y flipped, then the
// two swapped, a point at column x and row y of the frame is published as (1 - x, y).
constexpr int kBeautyOrientation = AeFaceFlipY | AeFaceSwapXY;
// What FillThisBuffer of QVRtcFaceDetect answers when it found faces: a success.
constexpr OMX_ERRORTYPE kFacesFound = OMX_ERRORTYPE(0x80001005u);

OMX_ERRORTYPE sendCommand(rtchost::PluginComponent &component, uint32_t index, int32_t kind,
                          void *operand)
{
    PluginParamCommand command { kind, operand };
    PluginParamHolder holder { sizeof(PluginParamHolder), {}, 0, &command };
    return component.setParameter(index, &holder);
}

} // namespace

PluginCameraStages::PluginCameraStages(const QString &pluginFolder)
    : m_folder(pluginFolder)
    , m_detect(pluginFolder, "QVRtcFaceDetect", "OMX.quorvel.detect.process")
    , m_beauty(pluginFolder, "QVRtcBeauty", "OMX.quorvel.beauty.process")
    , m_denoise(pluginFolder, "QVRtcVideoDenoise", "OMX.quorvel.videodenoise.process")
{
    aeFaceInfoReset(m_faces);
}

PluginCameraStages::~PluginCameraStages()
{
    // The plug-ins' GL objects go on their own context, before it does.
    if (m_gl)
        m_gl->makeCurrent();
}

QString PluginCameraStages::faceModelPath(const QString &pluginFolder)
{
    return QDir(pluginFolder).filePath(QStringLiteral("facekit.bundle"));
}

KnownEffect PluginCameraStages::knownEffect()
{
    // QVRtcBeauty's catalogue, asked through its flat interface (AE_CreateEffectById,
    // exported with C++ linkage): a known GUID makes an effect, an unknown one none.  The
    // host reaches the effect by the slots of its interface (the engine's
    // AeEffectInterface, on this compiler's ABI): 1 its deleting destructor, 3
    // IsSharedInstance; a shared instance stays the catalogue's.
    using CreateEffect = void *(*)(const char *);
    using IsShared = bool (*)(void *);
    using Delete = void (*)(void *);
    auto create = reinterpret_cast<CreateEffect>(
        PluginShelf::of(m_folder).exportedFunction("QVRtcBeauty", "_Z19AE_CreateEffectByIdPKc"));
    if (!create)
        return nullptr;
    return [create](const QString &guid) {
        void *effect = create(guid.toLatin1().constData());
        if (!effect)
            return false;
        void *const *table = *static_cast<void *const *const *>(effect);
        if (!reinterpret_cast<IsShared>(table[3])(effect))
            reinterpret_cast<Delete>(table[1])(effect);
        return true;
    };
}

bool PluginCameraStages::hasGl()
{
    if (!m_glTried) {
        m_glTried = true;
        m_gl = std::make_unique<rtchost::OffscreenGlContext>(16, 16);
        if (!m_gl->isValid()) {
            // Without a display at all (a program on the offscreen platform) there is no GL
            // to be had, which is no fault; any other failure is one.
            const QString why = QStringLiteral("plugins: no GL context for the camera's "
                                               "plug-ins (%1): QVRtcBeauty is not used")
                                    .arg(QString::fromStdString(m_gl->errorString()));
            if (qEnvironmentVariableIsEmpty("DISPLAY"))
                qInfo().noquote() << why;
            else
                qWarning().noquote() << why;
            m_gl.reset();
        }
    }
    return m_gl != nullptr;
}

bool PluginCameraStages::setEffectTemplate(const QString &folder, QString *error)
{
    m_templateLoaded = false;
    m_templateWaiting = false;
    m_templateOnFaces = false;
    m_templateRoot.clear();
    if (folder.isEmpty())
        return true;
    // The engine's catalogue is there once its component is; without it (no GL, no
    // plug-in) nothing renders the template anyway.
    const KnownEffect known = hasGl() && m_beauty.component() ? knownEffect() : nullptr;
    int detectFlags = 0;
    if (!checkTemplateFolder(folder, QLatin1String(kTemplateDescription), known, &detectFlags,
                             error))
        return false;
    m_templateOnFaces = detectFlags != 0;
    m_templateRoot = QDir(folder).absolutePath().toStdString() + "/";
    m_templateWaiting = true;
    loadTemplate();
    if (m_templateWaiting)
        return true; // loaded with the first frame that has GL
    if (!m_templateLoaded) {
        *error = m_beauty.isDropped()
            ? QStringLiteral("QVRtcBeauty is not used")
            : QStringLiteral("QVRtcBeauty refused it (a file, its JSON or an effect is bad)");
        return false;
    }
    return true;
}

void PluginCameraStages::loadTemplate()
{
    if (!m_templateWaiting || !hasGl())
        return;
    m_templateWaiting = false;
    rtchost::PluginComponent *beauty = m_beauty.component();
    if (!beauty)
        return;
    QvOMX::BeautyTemplateOperand names { m_templateRoot.c_str(), kTemplateDescription };
    OMX_ERRORTYPE answer = OMX_ErrorUndefined;
    try {
        answer = sendCommand(*beauty, kBeautyIndex, QvOMX::BeautyParamTemplate, &names);
    } catch (...) {
        m_beauty.drop("loading a template threw");
        return;
    }
    m_templateLoaded = answer == OMX_ErrorNone;
}

bool PluginCameraStages::faceDetectionReady()
{
    if (m_detectModelSet)
        return !m_detect.isDropped();
    m_detectModelSet = true;
    if (!m_detect.component())
        return false;
    const QString model = faceModelPath(m_folder);
    if (!QFile::exists(model)) {
        m_detect.drop("there is no face model " + model.toStdString());
        return false;
    }
    std::string path = model.toStdString();
    int orientation = kBeautyOrientation;
    // The orientation is a stored setting: the component answers 0x80001001 when it took it.
    return m_detect.run(
               "setting its model",
               [&path](rtchost::PluginComponent &c) {
                   return sendCommand(c, kDetectIndex, kDetectModel, &path[0]);
               },
               OMX_ErrorNone)
        && m_detect.run(
            "setting the points' orientation",
            [&orientation](rtchost::PluginComponent &c) {
                return sendCommand(c, kDetectIndex, kDetectOrientation, &orientation);
            },
            OMX_ErrorUndefined, OMX_ErrorNone);
}

bool PluginCameraStages::detectFaces(const QImage &frame, QVector<QRectF> *faces)
{
    faces->clear();
    m_facesFresh = false;
    // The face kit runs with the GL context current.
    if (frame.isNull() || !hasGl() || !faceDetectionReady())
        return false;
    i420image::fromImage(frame, m_in);
    BufferPayload input { BufferPayloadVideoFrame, m_in.desc() };
    AeFaceDetectInfo block;
    aeFaceInfoReset(block);
    BufferPayload output { BufferPayloadFaceInfo, &block };
    const bool ran
        = m_detect.run(
              "taking a frame",
              [&input](rtchost::PluginComponent &c) { return c.emptyThisBuffer(&input); },
              OMX_ErrorUndefined, OMX_ErrorNone)
        && m_detect.run(
            "finding faces",
            [&output](rtchost::PluginComponent &c) { return c.fillThisBuffer(&output); },
            OMX_ErrorNone, kFacesFound);
    if (!ran)
        return false;
    const int count = std::clamp(block.faceCount, 0, kAeMaxFaces);
    block.faceCount = count;
    const qreal w = frame.width();
    const qreal h = frame.height();
    for (int i = 0; i < count; ++i) {
        const AeFaceRect &r = block.faceRect[i];
        const QRectF box
            = QRectF(r.left / w, r.top / h, (r.right - r.left) / w, (r.bottom - r.top) / h)
                  .intersected(QRectF(0, 0, 1, 1));
        if (!box.isEmpty())
            faces->append(box);
    }
    m_faces = block;
    m_facesFresh = true;
    return true;
}

bool PluginCameraStages::effectsNeedFaces() const
{
    return m_templateOnFaces && (m_templateLoaded || m_templateWaiting);
}

QImage PluginCameraStages::applyEffects(const QImage &frame)
{
    loadTemplate();
    if (!m_templateLoaded || frame.isNull() || !hasGl())
        return frame;
    rtchost::PluginComponent *beauty = m_beauty.component();
    if (!beauty)
        return frame;
    if (!m_facesFresh)
        aeFaceInfoReset(m_faces);
    QvOMX::BeautyFaceInfoOperand operand { reinterpret_cast<unsigned char *>(&m_faces) };
    if (!m_beauty.run(
            "taking the faces",
            [&operand](rtchost::PluginComponent &c) {
                return sendCommand(c, kBeautyIndex, QvOMX::BeautyParamFaceInfo, &operand);
            },
            OMX_ErrorNone))
        return frame;
    m_facesFresh = false;
    const unsigned camera = m_camera.upload(frame);
    if (!camera)
        return frame;
    TextureFrameDesc in { camera, frame.width(), frame.height() };
    TextureFrameDesc out { 0, 0, 0 };
    if (!m_beauty.run(
            "rendering a frame",
            [&in, &out](rtchost::PluginComponent &c) { return c.processTexture(&in, &out); },
            OMX_ErrorNone))
        return frame;
    const QImage shown = GlFrame::download(out.texture, frame.width(), frame.height());
    if (shown.isNull()) {
        m_beauty.drop("its output texture could not be read");
        return frame;
    }
    return shown;
}

QImage PluginCameraStages::denoise(const QImage &frame)
{
    if (frame.isNull() || !m_denoise.component())
        return frame;
    i420image::fromImage(frame, m_in);
    if (m_out.width() != frame.width() || m_out.height() != frame.height())
        m_out = rtchost::I420Frame(frame.width(), frame.height());
    if (!m_denoise.run(
            "cleaning a frame",
            [this](rtchost::PluginComponent &c) {
                return c.processVideoFrame(m_in.desc(), m_out.desc());
            },
            OMX_ErrorNone))
        return frame;
    return i420image::toImage(m_out);
}
