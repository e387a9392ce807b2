// The reference drawing of the preview-page benchmark: a plain OpenGL window of the grid's size
// with N cells that, every 40 ms, uploads N 640x360 I420 pictures (three luminance textures
// each, as the video widget does) and draws each into its cell with the same YUV to RGB
// conversion in a fragment shader, then swaps. It runs until it is killed or its time is up.
//
//   preview_grid_reference CELLS WIDTH HEIGHT X SECONDS COUNT-FILE
// The window is placed at (X, 0); COUNT-FILE gets the number of frames drawn so far, once a
// second, so the caller can see that the drawing keeps its pace.
#include <QGuiApplication>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWindow>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 360;
constexpr int kPictures = 25;  // distinct pictures, so no two ticks upload the same bytes

const char* const kVertex = R"(
attribute vec2 position;
varying vec2 coord;
void main() {
    coord = vec2((position.x + 1.0) * 0.5, (1.0 - position.y) * 0.5);
    gl_Position = vec4(position, 0.0, 1.0);
})";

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

// Moving bars, a different phase per picture.
std::vector<QByteArray> MakePictures()
{
    std::vector<QByteArray> pictures;
    const int luma = kPictureWidth * kPictureHeight;
    for (int p = 0; p < kPictures; ++p) {
        QByteArray picture(luma * 3 / 2, Qt::Uninitialized);
        char* bytes = picture.data();
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x)
                bytes[y * kPictureWidth + x] = char((x + y + p * 9) & 0xff);
        for (int i = luma; i < picture.size(); ++i)
            bytes[i] = char((i * 7 + p * 13) & 0xff);
        pictures.push_back(picture);
    }
    return pictures;
}

class GridWindow final : public QOpenGLWindow, protected QOpenGLFunctions {
public:
    explicit GridWindow(int cells) : m_cells(cells), m_pictures(MakePictures()) {}
    int Frames() const { return m_tick; }

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        if (!m_program.addShaderFromSourceCode(QOpenGLShader::Vertex, kVertex)
            || !m_program.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragment) || !m_program.link()) {
            std::fprintf(stderr, "preview_grid_reference: shader: %s\n", qPrintable(m_program.log()));
            QCoreApplication::exit(2);
            return;
        }
        m_textures.resize(std::size_t(m_cells) * 3);
        glGenTextures(GLsizei(m_textures.size()), m_textures.data());
        for (const GLuint texture : m_textures) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }

    void paintGL() override
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const int columns = int(std::ceil(std::sqrt(double(m_cells))));
        const int rows = (m_cells + columns - 1) / columns;
        const qreal ratio = devicePixelRatio();
        const int cellWidth = int(width() * ratio) / columns;
        const int cellHeight = int(height() * ratio) / rows;
        static const GLfloat quad[] = {-1, -1, 1, -1, 1, 1, -1, 1};
        m_program.bind();
        m_program.enableAttributeArray("position");
        m_program.setAttributeArray("position", quad, 2);
        m_program.setUniformValue("texY", 0);
        m_program.setUniformValue("texU", 1);
        m_program.setUniformValue("texV", 2);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const int luma = kPictureWidth * kPictureHeight;
        for (int cell = 0; cell < m_cells; ++cell) {
            const auto* data =
                reinterpret_cast<const uchar*>(m_pictures[std::size_t((m_tick + cell) % kPictures)].constData());
            const uchar* planes[3] = {data, data + luma, data + luma * 5 / 4};
            for (int i = 0; i < 3; ++i) {
                const int w = i == 0 ? kPictureWidth : kPictureWidth / 2;
                const int h = i == 0 ? kPictureHeight : kPictureHeight / 2;
                glActiveTexture(GL_TEXTURE0 + i);
                glBindTexture(GL_TEXTURE_2D, m_textures[std::size_t(cell * 3 + i)]);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, w, h, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, planes[i]);
            }
            const int column = cell % columns;
            const int row = cell / columns;
            glViewport(column * cellWidth, (rows - 1 - row) * cellHeight, cellWidth, cellHeight);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        }
        glActiveTexture(GL_TEXTURE0);
        ++m_tick;
    }

private:
    int m_cells;
    int m_tick = 0;
    std::vector<QByteArray> m_pictures;
    std::vector<GLuint> m_textures;
    QOpenGLShaderProgram m_program;
};

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 7) {
        std::fprintf(stderr, "usage: preview_grid_reference CELLS WIDTH HEIGHT X SECONDS COUNT-FILE\n");
        return 2;
    }
    const int cells = std::max(1, std::atoi(argv[1]));
    GridWindow window(cells);
    window.resize(std::max(64, std::atoi(argv[2])), std::max(64, std::atoi(argv[3])));
    window.setPosition(std::atoi(argv[4]), 0);
    window.show();
    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frames, &QTimer::timeout, &window, [&window] { window.update(); });
    frames.start(40);
    const QString countFile = QString::fromLocal8Bit(argv[6]);
    QTimer count;
    QObject::connect(&count, &QTimer::timeout, &window, [&] {
        QSaveFile file(countFile);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray::number(window.Frames()));
            file.commit();
        }
    });
    count.start(1000);
    QTimer::singleShot(std::max(1, std::atoi(argv[5])) * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
