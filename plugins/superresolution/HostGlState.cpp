/*
 * Copies a set of GL bindings and switches on construction and writes them back on destruction, so
 * a scope around some drawing undoes its changes. It covers the 2D textures of units 0 to 2 and
 * vertex attributes 0 and 1, besides the single values such as program and viewport. The same
 * context must be current at both ends, and the saved objects must still exist at the end.
 */
#include "HostGlState.h"

namespace qv_superresolution {

HostGlState::HostGlState()
{
    m_blend = glIsEnabled(GL_BLEND);
    m_depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_arrayBuffer);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_framebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &m_program);
    glGetIntegerv(GL_VIEWPORT, m_viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_clearColor);
    // Read before the loop below, which changes the active unit; the 2D binding can be queried
    // only for the active one.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &m_activeTexture);
    for (int unit = 0; unit < kUnits; ++unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_textures[unit]);
    }
    // Puts the unit back at once, so that taking the snapshot changes nothing for the host.
    glActiveTexture(GLenum(m_activeTexture));
    for (int i = 0; i < kAttribs; ++i) {
        Attrib &a = m_attribs[i];
        const GLuint index = GLuint(i);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &a.integer);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.buffer);
        // With a buffer bound to the attribute this is an offset into that buffer, otherwise an
        // address in client memory.
        glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &a.pointer);
    }
}

HostGlState::~HostGlState()
{
    for (int i = 0; i < kAttribs; ++i) {
        const Attrib &a = m_attribs[i];
        const GLuint index = GLuint(i);
        // The pointer calls below record whichever array buffer is bound at that moment, so each
        // attribute's own buffer has to be bound first.
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(a.buffer));
        if (a.integer)
            glVertexAttribIPointer(index, a.size, GLenum(a.type), a.stride, a.pointer);
        else
            glVertexAttribPointer(index, a.size, GLenum(a.type), GLboolean(a.normalized), a.stride,
                                  a.pointer);
        if (a.enabled)
            glEnableVertexAttribArray(index);
        else
            glDisableVertexAttribArray(index);
    }
    // Only after the attribute loop, which rebinds this target on each turn.
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(m_arrayBuffer));
    for (int unit = 0; unit < kUnits; ++unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, GLuint(m_textures[unit]));
    }
    // Comes after the texture loop for the same reason: the loop leaves the last unit active.
    glActiveTexture(GLenum(m_activeTexture));
    glClearColor(m_clearColor[0], m_clearColor[1], m_clearColor[2], m_clearColor[3]);
    glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    glUseProgram(GLuint(m_program));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_framebuffer));
    if (m_depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (m_blend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

} // namespace qv_superresolution
