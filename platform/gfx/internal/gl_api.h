/*
 * Turns two lists of names into typed, callable function pointers. Each list is a macro that takes
 * another macro and applies it to every pair of pointer type and name, so the declarations here,
 * the definitions and the lookup in gl_api.cpp all come from the same lines and cannot drift
 * apart. LoadGlApi has to succeed before a pointer is called, since until then it is null. The
 * pointers live in orv::platform::gfx, so code in that namespace, or in one nested in it, reaches
 * them by the plain function name.
 */
#pragma once
// The one place where OpenGL and EGL entry points come from. The libraries are not linked: glvnd's
// libEGL and libOpenGL (which hand each call to the vendor library behind the current context, Mesa
// here) are opened when the first context is made, and each function below is a pointer filled from
// them then, named as the function itself, so that the code reads as plain OpenGL. Nothing calls
// them before a context exists. Only the core profile's header is included, so no call of the old
// compatibility profile compiles. Internal to platform/gfx.
#define EGL_EGL_PROTOTYPES 0
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <string>

// The EGL functions, then the OpenGL functions, that platform/gfx calls: X(pointer type, name).
#define ORV_EGL_FUNCTIONS(X)                       \
    X(PFNEGLBINDAPIPROC, eglBindAPI)               \
    X(PFNEGLCREATECONTEXTPROC, eglCreateContext)   \
    X(PFNEGLDESTROYCONTEXTPROC, eglDestroyContext) \
    X(PFNEGLGETERRORPROC, eglGetError)             \
    X(PFNEGLGETPROCADDRESSPROC, eglGetProcAddress) \
    X(PFNEGLINITIALIZEPROC, eglInitialize)         \
    X(PFNEGLMAKECURRENTPROC, eglMakeCurrent)       \
    X(PFNEGLQUERYSTRINGPROC, eglQueryString)       \
    X(PFNEGLTERMINATEPROC, eglTerminate)
// To call another OpenGL function, add its pair here; the pointer, its definition and its lookup
// follow from that. The type must be the function's own pointer type from glcorearb.h, because
// calls are compiled against that signature. Every entry is required: one name the library lacks
// makes LoadGlApi fail as a whole, so an optional function does not belong in this list. Many
// entries, such as glCreateBuffers and glTextureStorage2D, act on an object by name without
// binding it and are core from OpenGL 4.5. Finding a name in the library does not show that the
// current context supports it. Each line but the last needs its trailing backslash.
#define ORV_GL_FUNCTIONS(X)                                                        \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                       \
    X(PFNGLBEGINQUERYPROC, glBeginQuery)                                           \
    X(PFNGLBINDBUFFERBASEPROC, glBindBufferBase)                                   \
    X(PFNGLBINDBUFFERRANGEPROC, glBindBufferRange)                                 \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                 \
    X(PFNGLBINDSAMPLERPROC, glBindSampler)                                         \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                         \
    X(PFNGLBINDTEXTUREUNITPROC, glBindTextureUnit)                                 \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                 \
    X(PFNGLBLENDCOLORPROC, glBlendColor)                                           \
    X(PFNGLBLENDEQUATIONSEPARATEIPROC, glBlendEquationSeparatei)                   \
    X(PFNGLBLENDFUNCSEPARATEIPROC, glBlendFuncSeparatei)                           \
    X(PFNGLCHECKNAMEDFRAMEBUFFERSTATUSPROC, glCheckNamedFramebufferStatus)         \
    X(PFNGLCLEARNAMEDFRAMEBUFFERFIPROC, glClearNamedFramebufferfi)                 \
    X(PFNGLCLEARNAMEDFRAMEBUFFERFVPROC, glClearNamedFramebufferfv)                 \
    X(PFNGLCLEARNAMEDFRAMEBUFFERIVPROC, glClearNamedFramebufferiv)                 \
    X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync)                                   \
    X(PFNGLCLIPCONTROLPROC, glClipControl)                                         \
    X(PFNGLCOLORMASKPROC, glColorMask)                                             \
    X(PFNGLCOLORMASKIPROC, glColorMaski)                                           \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                     \
    X(PFNGLCOMPRESSEDTEXTURESUBIMAGE2DPROC, glCompressedTextureSubImage2D)         \
    X(PFNGLCOMPRESSEDTEXTURESUBIMAGE3DPROC, glCompressedTextureSubImage3D)         \
    X(PFNGLCOPYIMAGESUBDATAPROC, glCopyImageSubData)                               \
    X(PFNGLCREATEBUFFERSPROC, glCreateBuffers)                                     \
    X(PFNGLCREATEFRAMEBUFFERSPROC, glCreateFramebuffers)                           \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                     \
    X(PFNGLCREATEQUERIESPROC, glCreateQueries)                                     \
    X(PFNGLCREATESAMPLERSPROC, glCreateSamplers)                                   \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                       \
    X(PFNGLCREATETEXTURESPROC, glCreateTextures)                                   \
    X(PFNGLCREATEVERTEXARRAYSPROC, glCreateVertexArrays)                           \
    X(PFNGLCULLFACEPROC, glCullFace)                                               \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                     \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                           \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                     \
    X(PFNGLDELETEQUERIESPROC, glDeleteQueries)                                     \
    X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                                   \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                       \
    X(PFNGLDELETESYNCPROC, glDeleteSync)                                           \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                   \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                           \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                             \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                             \
    X(PFNGLDEPTHRANGEFPROC, glDepthRangef)                                         \
    X(PFNGLDETACHSHADERPROC, glDetachShader)                                       \
    X(PFNGLDISABLEPROC, glDisable)                                                 \
    X(PFNGLDISABLEIPROC, glDisablei)                                               \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, glDrawArraysInstanced)                         \
    X(PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC, glDrawElementsInstancedBaseVertex) \
    X(PFNGLENABLEPROC, glEnable)                                                   \
    X(PFNGLENABLEVERTEXARRAYATTRIBPROC, glEnableVertexArrayAttrib)                 \
    X(PFNGLENABLEIPROC, glEnablei)                                                 \
    X(PFNGLENDQUERYPROC, glEndQuery)                                               \
    X(PFNGLFENCESYNCPROC, glFenceSync)                                             \
    X(PFNGLFLUSHPROC, glFlush)                                                     \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                             \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation)                             \
    X(PFNGLGETCOMPRESSEDTEXTURESUBIMAGEPROC, glGetCompressedTextureSubImage)       \
    X(PFNGLGETERRORPROC, glGetError)                                               \
    X(PFNGLGETFLOATVPROC, glGetFloatv)                                             \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                         \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                             \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                       \
    X(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v)                         \
    X(PFNGLGETQUERYOBJECTUIVPROC, glGetQueryObjectuiv)                             \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                               \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                         \
    X(PFNGLGETSTRINGPROC, glGetString)                                             \
    X(PFNGLGETSTRINGIPROC, glGetStringi)                                           \
    X(PFNGLGETTEXTURESUBIMAGEPROC, glGetTextureSubImage)                           \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, glGetUniformBlockIndex)                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                           \
    X(PFNGLINVALIDATEBUFFERDATAPROC, glInvalidateBufferData)                       \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                         \
    X(PFNGLMAPNAMEDBUFFERRANGEPROC, glMapNamedBufferRange)                         \
    X(PFNGLNAMEDBUFFERDATAPROC, glNamedBufferData)                                 \
    X(PFNGLNAMEDBUFFERSTORAGEPROC, glNamedBufferStorage)                           \
    X(PFNGLNAMEDBUFFERSUBDATAPROC, glNamedBufferSubData)                           \
    X(PFNGLNAMEDFRAMEBUFFERDRAWBUFFERSPROC, glNamedFramebufferDrawBuffers)         \
    X(PFNGLNAMEDFRAMEBUFFERTEXTUREPROC, glNamedFramebufferTexture)                 \
    X(PFNGLNAMEDFRAMEBUFFERTEXTURELAYERPROC, glNamedFramebufferTextureLayer)       \
    X(PFNGLPATCHPARAMETERIPROC, glPatchParameteri)                                 \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                         \
    X(PFNGLPOLYGONMODEPROC, glPolygonMode)                                         \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                     \
    X(PFNGLPROGRAMUNIFORM1FVPROC, glProgramUniform1fv)                             \
    X(PFNGLPROGRAMUNIFORM1IVPROC, glProgramUniform1iv)                             \
    X(PFNGLPROGRAMUNIFORM2FVPROC, glProgramUniform2fv)                             \
    X(PFNGLPROGRAMUNIFORM2IVPROC, glProgramUniform2iv)                             \
    X(PFNGLPROGRAMUNIFORM3FVPROC, glProgramUniform3fv)                             \
    X(PFNGLPROGRAMUNIFORM3IVPROC, glProgramUniform3iv)                             \
    X(PFNGLPROGRAMUNIFORM4FVPROC, glProgramUniform4fv)                             \
    X(PFNGLPROGRAMUNIFORM4IVPROC, glProgramUniform4iv)                             \
    X(PFNGLPROGRAMUNIFORMMATRIX4FVPROC, glProgramUniformMatrix4fv)                 \
    X(PFNGLPROVOKINGVERTEXPROC, glProvokingVertex)                                 \
    X(PFNGLSAMPLERPARAMETERFPROC, glSamplerParameterf)                             \
    X(PFNGLSAMPLERPARAMETERFVPROC, glSamplerParameterfv)                           \
    X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                             \
    X(PFNGLSCISSORPROC, glScissor)                                                 \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                       \
    X(PFNGLSTENCILFUNCSEPARATEPROC, glStencilFuncSeparate)                         \
    X(PFNGLSTENCILMASKPROC, glStencilMask)                                         \
    X(PFNGLSTENCILOPSEPARATEPROC, glStencilOpSeparate)                             \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                           \
    X(PFNGLTEXTUREPARAMETERIPROC, glTextureParameteri)                             \
    X(PFNGLTEXTURESTORAGE2DPROC, glTextureStorage2D)                               \
    X(PFNGLTEXTURESTORAGE3DPROC, glTextureStorage3D)                               \
    X(PFNGLTEXTURESUBIMAGE2DPROC, glTextureSubImage2D)                             \
    X(PFNGLTEXTURESUBIMAGE3DPROC, glTextureSubImage3D)                             \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, glUniformBlockBinding)                         \
    X(PFNGLUNMAPNAMEDBUFFERPROC, glUnmapNamedBuffer)                               \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                           \
    X(PFNGLVERTEXARRAYATTRIBBINDINGPROC, glVertexArrayAttribBinding)               \
    X(PFNGLVERTEXARRAYATTRIBFORMATPROC, glVertexArrayAttribFormat)                 \
    X(PFNGLVERTEXARRAYATTRIBIFORMATPROC, glVertexArrayAttribIFormat)               \
    X(PFNGLVERTEXARRAYELEMENTBUFFERPROC, glVertexArrayElementBuffer)               \
    X(PFNGLVERTEXARRAYVERTEXBUFFERPROC, glVertexArrayVertexBuffer)                 \
    X(PFNGLVIEWPORTPROC, glViewport)

namespace orv::platform::gfx {

// `extern` makes these declarations only, so many source files can include the header while the
// single definition stays in gl_api.cpp. For example, the pair PFNGLFLUSHPROC, glFlush becomes
// `extern PFNGLFLUSHPROC glFlush;`, and `glFlush()` is then a call through that pointer. The
// helper macro is undefined again after use, so it does not leak into the files that include this
// one.
#define ORV_GL_DECLARE(type, name) extern type name;
// Both lists are expanded inside the namespace, which keeps these variables apart from the global
// C functions of the same names in the system libraries. They are ordinary mutable globals shared
// by the whole process: nothing but the loader should assign to them, and an initialiser that runs
// before loading must not copy them, since it would keep a null.
ORV_EGL_FUNCTIONS(ORV_GL_DECLARE)
ORV_GL_FUNCTIONS(ORV_GL_DECLARE)
#undef ORV_GL_DECLARE

namespace internal {
// Opens libEGL and libOpenGL and fills every pointer above, once (the first call, under the
// context's lock). False with the reason in *error when a library cannot be loaded or lacks a
// function; it then fails the same way on every later call.
bool LoadGlApi(std::string* error);
}  // namespace internal

}  // namespace orv::platform::gfx
