/*
 * Draws from a fixed ring of synthetic pictures held in memory, so no decoding enters the cost of
 * a draw. Init builds the shader and three textures per cell and must succeed before Draw, which
 * refills those textures at each call. The draw counter also selects the pictures, so it advances
 * once per whole grid. GridWindow runs both from its GL callbacks, where the context is current.
 */
#include "GridCells.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 360;
constexpr int kPictures = 25;

// Flips y, because the first uploaded row is the picture's top but lies at texture coordinate 0:
// position.y = 1 gives coord.y = 0.
const char* const kVertex = R"(
attribute vec2 position;
varying vec2 coord;
void main() {
    coord = vec2((position.x + 1.0) * 0.5, (1.0 - position.y) * 0.5);
    gl_Position = vec4(position, 0.0, 1.0);
})";

// Chroma is stored around the middle of its range, hence the 0.5 taken off. Luma is used as
// stored, without an offset.
const char* const kFragment = R"(
varying vec2 coord;
uniform sampler2D texY;
uniform sampler2D texU;
uniform sampler2D texV;
void main() {
    float y = texture2D(texY, coord).r;
    float u = texture2D(texU, coord).r - 0.5;
    float v = texture2D(texV, coord).r - 0.5;
    gl_FragColor = vec4(y + 1.402 * v, y - 0.344 * u - 0.714 * v, y + 1.772 * u, 1.0);
})";

std::vector<QByteArray> MakePictures()
{
    std::vector<QByteArray> pictures;
    const int luma = kPictureWidth * kPictureHeight;
    for (int p = 0; p < kPictures; ++p) {
        QByteArray picture(luma * 3 / 2, Qt::Uninitialized);
        char* bytes = picture.data();
        // The phase moves by 9 per picture, up to 24 * 9 = 216, so it does not wrap at 256 and no
        // two pictures share their luma.
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x)
                bytes[y * kPictureWidth + x] = char((x + y + p * 9) & 0xff);
        for (int i = luma; i < picture.size(); ++i)
            bytes[i] = char((i * 7 + p * 13) & 0xff);
        pictures.push_back(picture);
    }
    return pictures;
}

// Made once for all grids of the process, so that each grid adds only its textures.
const std::vector<QByteArray>& Pictures()
{
    static const std::vector<QByteArray> pictures = MakePictures();
    return pictures;
}

}  // namespace

bool GridCells::Init(int cells)
{
    initializeOpenGLFunctions();
    if (!m_program.addShaderFromSourceCode(QOpenGLShader::Vertex, kVertex)
        || !m_program.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragment) || !m_program.link()) {
        std::fprintf(stderr, "shader: %s\n", qPrintable(m_program.log()));
        return false;
    }
    m_textures.resize(std::size_t(cells) * 3);
    glGenTextures(GLsizei(m_textures.size()), m_textures.data());
    for (const GLuint texture : m_textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // Only level 0 is uploaded, and the default minifying filter needs mipmaps, without which
        // the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

void GridCells::Draw(int width, int height, int first, int count)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Needs count >= 1, as columns is a divisor. 16 cells give 4 x 4; 7 give 3 columns and (7 + 2)
    // / 3 = 3 rows, the last one partly empty.
    const int columns = int(std::ceil(std::sqrt(double(count))));
    const int rows = (count + columns - 1) / columns;
    const int cellWidth = width / columns;
    const int cellHeight = height / rows;
    static const GLfloat quad[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    m_program.bind();
    m_program.enableAttributeArray("position");
    // No vertex buffer is used: GL reads quad from memory at glDrawArrays, so the array must still
    // exist then.
    m_program.setAttributeArray("position", quad, 2);
    m_program.setUniformValue("texY", 0);
    m_program.setUniformValue("texU", 1);
    m_program.setUniformValue("texV", 2);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int luma = kPictureWidth * kPictureHeight;
    for (int k = 0; k < count; ++k) {
        // Selects the textures, so first + count may not exceed the cells given to Init.
        const int cell = first + k;
        const auto* data =
            reinterpret_cast<const uchar*>(Pictures()[std::size_t((m_tick + cell) % kPictures)].constData());
        // U starts after 230400 luma bytes and V 57600 later, at 288000, which is luma * 5 / 4.
        const uchar* planes[3] = {data, data + luma, data + luma * 5 / 4};
        for (int i = 0; i < 3; ++i) {
            const int w = i == 0 ? kPictureWidth : kPictureWidth / 2;
            const int h = i == 0 ? kPictureHeight : kPictureHeight / 2;
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, m_textures[std::size_t(cell * 3 + i)]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, w, h, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, planes[i]);
        }
        // Viewport y counts from the bottom, so cell 0 gets the highest row.
        glViewport((k % columns) * cellWidth, (rows - 1 - k / columns) * cellHeight, cellWidth, cellHeight);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
    glActiveTexture(GL_TEXTURE0);
    ++m_tick;
}

void GridWindow::initializeGL()
{
    if (!m_grid.Init(m_cells))
        QCoreApplication::exit(2);
}

void GridWindow::paintGL()
{
    // Widget sizes are in logical pixels, the framebuffer in device pixels: 1280 at ratio 1.5 is
    // 1920.
    const qreal ratio = devicePixelRatio();
    m_grid.Draw(int(width() * ratio), int(height() * ratio), 0, m_cells);
}
