// A hidden desktop GL compatibility context (GLX pbuffer) with GLEW loaded, for the
// engine's GL tests and benchmarks.  Needs an X display (the tests run under Xvfb).
#pragma once

#include <memory>
#include <string>

class AeTestGLContext
{
public:
    AeTestGLContext();
    ~AeTestGLContext();
    AeTestGLContext(const AeTestGLContext &) = delete;
    AeTestGLContext &operator=(const AeTestGLContext &) = delete;

    // Creates the context, makes it current and loads the entry points.
    bool Create();
    const std::string &Error() const { return m_error; }
    void MakeCurrent();
    void DoneCurrent();

private:
    struct Private;
    Private *d;
    std::string m_error;
};
