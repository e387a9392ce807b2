/*
 * Draws one dewarping model off screen and returns the result as an image. Create must succeed
 * first: it makes the context current and builds the program, target, textures and buffers. Upload
 * then fills the plane textures, Attach gives a model its GL functions, and Draw feeds the model
 * vertices and indices by one of two paths. The textures keep the last uploaded picture for all
 * later draws.
 */
#include "GLHarness.h"

#include "../GLDriverPin.h"

#include "render/YuvShaderSource.h"
#include "render/dewarp/CModelBase.h"

GLHarness::~GLHarness()
{
    // GL objects can be deleted only with the context current. Without a valid context there is
    // nothing to free.
    if (!m_context.isValid() || !m_context.makeCurrent(&m_surface))
        return;
    glDeleteTextures(3, m_textures);
    glDeleteBuffers(3, m_buffers);
    // Released by hand because the target and the program free GL objects themselves, which must
    // happen before doneCurrent.
    m_target.reset();
    m_program.reset();
    m_context.doneCurrent();
}

bool GLHarness::Create(int w, int h)
{
    width = w;
    height = h;
    m_surface.create();
    if (!m_context.create() || !m_context.makeCurrent(&m_surface))
        return false;
    PinGLDriver();
    // Resolves the functions for the current context, so it has to follow makeCurrent and precede
    // the first gl call.
    initializeOpenGLFunctions();
    m_program = std::make_unique<QOpenGLShaderProgram>();
    if (!m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, YuvShaderSource::kVertex) ||
        !m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, YuvShaderSource::kFragment) ||
        !m_program->link())
        return false;
    m_target = std::make_unique<QOpenGLFramebufferObject>(w, h);
    glGenTextures(3, m_textures);
    for (GLuint texture : m_textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps, and Upload fills level 0 only, so without
        // this the textures would be incomplete. Linear filtering with edge clamping is also what
        // FisheyePicture::Sample computes.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glGenBuffers(3, m_buffers);
    return m_target->isValid() && meshes.Load();
}

void GLHarness::Upload(const FisheyePicture& picture)
{
    const auto* data = reinterpret_cast<const uchar*>(picture.bytes.constData());
    const int cw = picture.width / 2;
    const int ch = picture.height / 2;
    // For 1280 x 720 the second plane starts at byte 921600 and the third at 1152000.
    const uchar* planes[3] = {data, data + picture.width * picture.height,
                              data + picture.width * picture.height + cw * ch};
    // Rows are packed without padding. The default alignment of 4 would skew planes whose width is
    // not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        glBindTexture(GL_TEXTURE_2D, m_textures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, i ? cw : picture.width, i ? ch : picture.height, 0, GL_LUMINANCE,
                     GL_UNSIGNED_BYTE, planes[i]);
    }
}

void GLHarness::Attach(CModelBase& model)
{
    model.initializeOpenGLFunctions();
}

void GLHarness::BuildRectMesh(int frameWidth, int frameHeight)
{
    const float a = float(frameWidth) / frameHeight;
    // The shorter side is always +-1: 1280 x 720 gives +-1.78 by +-1, and 720 x 1280 gives +-1 by
    // +-1.78.
    const float sx = a > 1 ? a : 1.0f;
    const float sy = a > 1 ? 1.0f : 1.0f / a;
    const QVector3D vertices[4] = {{-sx, sy, 0}, {sx, sy, 0}, {-sx, -sy, 0}, {sx, -sy, 0}};
    const QVector2D texCoords[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    const short indices[6] = {0, 1, 3, 0, 3, 2};
    meshes.SetRectMesh(vertices, texCoords, indices);
}

QImage GLHarness::Draw(CModelBase& model, int indexMesh, bool buffers, const QRect& viewport)
{
    const QRect area = viewport.isNull() ? QRect(0, 0, width, height) : viewport;
    m_target->bind();
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_program->bind();
    m_program->setUniformValue("isDirectDrawV", GLint(false));
    m_program->setUniformValue("isPixelTypeRGB", GLint(false));
    m_program->setUniformValue("isPixelTypeYUV420P", GLint(true));
    const short* indices = nullptr;
    int indexCount = 0;
    meshes.GetIndices(indexMesh, indices, indexCount);
    const QVector3D* vertices = model.Vertices();
    const int vertexCount = model.VertexCount();
    // The texture coordinates come from the model itself; only the sizes matter here.
    const int glY = height - area.bottom() - 1;
    if (buffers) {
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        // Sizes are in bytes: 12 for three floats, 8 for two floats and 2 for a short index. The
        // texture coordinate buffer is only allocated, for the model to fill.
        glBufferData(GL_ARRAY_BUFFER, vertexCount * 12, vertices, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, vertexCount * 8, nullptr, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[2]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCount * 2, indices, GL_STATIC_DRAW);
        model.Draw(1, area.left(), glY, area.width(), area.height(), m_program.get(), m_textures[0], m_textures[1],
                   m_textures[2], m_buffers[0], m_buffers[1], m_buffers[2]);
        // While a buffer is bound, GL reads a client pointer as an offset into it, so a later
        // DrawArrays needs both unbound.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    } else {
        // A negative count would turn into a huge size_t, hence the max with 0.
        std::vector<QVector2D> texCoords(size_t(std::max(vertexCount, 0)));
        model.DrawArrays(true, area.left(), glY, area.width(), area.height(), m_program.get(), m_textures[0],
                         m_textures[1], m_textures[2], vertices, vertexCount * 12, texCoords.data(), vertexCount * 8,
                         reinterpret_cast<const GLushort*>(indices), indexCount * 2);
    }
    glFinish();
    // Converted to the reference's format, so that images compare pixel by pixel.
    QImage image = m_target->toImage().convertToFormat(QImage::Format_RGB32);
    m_target->release();
    return image;
}
