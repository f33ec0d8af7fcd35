#include "BaseWidgets/dsharedglcontext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt's setter of the shared context; the web engine sets it the same way.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

QOpenGLContext *g_reserved = nullptr;
bool g_created = false;

void deleteReserved()
{
    if (QOpenGLContext::globalShareContext() == g_reserved)
        qt_gl_set_global_share_context(nullptr);
    delete g_reserved;
    g_reserved = nullptr;
    g_created = false;
}

} // namespace

void DSharedGlContext::reserve()
{
    if (g_reserved || QOpenGLContext::globalShareContext())
        return;
    g_reserved = new QOpenGLContext;
    g_created = false;
    qt_gl_set_global_share_context(g_reserved);
    qAddPostRoutine(deleteReserved);
    // What the web engine's own start sets: widgets that compose with OpenGL share then.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void DSharedGlContext::create()
{
    if (!g_reserved || g_created || QOpenGLContext::globalShareContext() != g_reserved)
        return;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    g_created = true;
    g_reserved->setScreen(QGuiApplication::primaryScreen());
    g_reserved->setFormat(QSurfaceFormat::defaultFormat());
    g_reserved->create();
}

bool DSharedGlContext::isPending()
{
    return g_reserved && !g_created && QOpenGLContext::globalShareContext() == g_reserved;
}
