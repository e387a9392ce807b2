#pragma once
// A GL context under the X server with the video program, the three plane textures and
// a framebuffer: one model draws into it and the pixels are read back.
#include "FisheyePicture.h"

#include "render/dewarp/PanoMeshData.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <memory>

class CModelBase;

class GLHarness : protected QOpenGLFunctions
{
public:
    GLHarness() = default;
    ~GLHarness();

    // False when no context, program or framebuffer could be made.
    bool Create(int width, int height);
    void Upload(const FisheyePicture& picture);
    // Gives the model its GL functions; the context stays current for the harness's life.
    void Attach(CModelBase& model);
    // Clears to black and lets the model draw over the whole target with the indices of
    // mesh indexMesh; with buffers the model's buffer path, otherwise its client arrays.
    QImage Draw(CModelBase& model, int indexMesh, bool buffers, const QRect& viewport = QRect());
    // The rectangle mesh sized to the picture's aspect, as the controller builds it.
    void BuildRectMesh(int frameWidth, int frameHeight);

    PanoMeshData meshes;
    int width = 0;
    int height = 0;

private:
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    std::unique_ptr<QOpenGLFramebufferObject> m_target;
    GLuint m_textures[3] = {0, 0, 0};
    GLuint m_buffers[3] = {0, 0, 0};
};
