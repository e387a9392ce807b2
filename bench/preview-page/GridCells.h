#pragma once
// The drawing both sides of the preview benchmarks share: N 640x360 I420 pictures, each
// uploaded as three luminance textures and converted to RGB in a fragment shader, drawn
// into the cells of a near-square grid filling the current framebuffer. The pictures are
// moving bars, a different phase per picture, so no two draws upload the same bytes.
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWindow>

#include <vector>

class GridCells : protected QOpenGLFunctions {
public:
    // With a current context. False, with the shader log on stderr, when the program does
    // not build.
    bool Init(int cells);
    // Draws count cells, from first on, into a width x height pixel framebuffer; each call
    // uploads the next set of pictures.
    void Draw(int width, int height, int first, int count);
    int Draws() const { return m_tick; }

private:
    int m_tick = 0;
    std::vector<GLuint> m_textures;
    QOpenGLShaderProgram m_program;
};

// A plain GL window drawing all the cells at every update.
class GridWindow final : public QOpenGLWindow {
public:
    explicit GridWindow(int cells) : m_cells(cells) {}
    int Frames() const { return m_grid.Draws(); }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    int m_cells;
    GridCells m_grid;
};
