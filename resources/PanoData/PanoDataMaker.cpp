// Computes the dewarping meshes and the transit grids and writes them, compressed with
// qCompress, as the "PanoDataCompress" resource together with its .qrc file.
//   PanoDataMaker <output folder>
#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
    float x, y, z;
};
struct Vec2 {
    float s, t;
};
// positions and texCoords run in parallel, one entry per vertex. The indices are signed 16-bit
// numbers, three per triangle; the largest mesh here has 20 * 120 = 2400 vertices, well within
// that range.
struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec2> texCoords;
    std::vector<qint16> indices;
};
// A series of vertex frames: width is the number of vertices in a frame and height the number of
// frames. Vertex v of frame f is points[f * width + v].
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<Vec3> points;
};

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// Two triangles per cell of a rows x columns layout.
std::vector<qint16> CellPattern(int rows, int columns)
{
    // Vertices are numbered row by row. With 120 columns the first cell gives 0, 120, 121 and 0,
    // 121, 1, two triangles sharing a diagonal. The last row and column start no cell.
    std::vector<qint16> indices;
    for (int i = 0; i < rows - 1; ++i) {
        for (int j = 0; j < columns - 1; ++j) {
            const int a = i * columns + j;
            for (int v : {a, a + columns, a + columns + 1, a, a + columns + 1, a + 1})
                indices.push_back(qint16(v));
        }
    }
    return indices;
}

Vec2 Polar(double rho, double phi)
{
    return {float(rho * std::cos(phi)), float(rho * std::sin(phi))};
}

// The 20 x 120 polar layouts: the azimuth of column j is 360 degrees * j / 119.
constexpr int kRows = 20;
// The literals 19.0 and 119.0 in Meshes and Grids are kRows - 1 and kColumns - 1 and have to
// change with these constants.
constexpr int kColumns = 120;
double Azimuth(int j)
{
    // Column 119 comes round to the azimuth of column 0. This doubled column closes the seam, as
    // CellPattern never joins the last column to the first.
    return 2.0 * kPi * j / (kColumns - 1);
}

template <typename Position, typename TexCoord>
Mesh PolarMesh(Position position, TexCoord texCoord)
{
    Mesh mesh;
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            mesh.positions.push_back(position(i, j));
            mesh.texCoords.push_back(texCoord(i, j));
        }
    }
    mesh.indices = CellPattern(kRows, kColumns);
    return mesh;
}

// Equidistant fisheye coordinate of a viewing direction d (lens axis z).
Vec2 FisheyeOf(double dx, double dy, double dz)
{
    // The direction must have unit length, since dz is taken as the cosine of the angle to the
    // axis. Rounding can push it just past 1, where acos gives NaN. An angle of 45 degrees gives
    // rho 0.5.
    const double rho = std::acos(std::clamp(dz, -1.0, 1.0)) / (kPi / 2.0);
    return Polar(rho, std::atan2(dy, dx));
}

// Longitude-latitude unwraps: rows x columns points over x, y in [-100, 100].
template <typename Direction>
Mesh Unwrap(int rows, int columns, Direction direction)
{
    Mesh mesh;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // x and y fall from 100 to -100 as j and i grow. Rows and columns must be at least 2,
            // or the divisor is 0.
            const double x = 100.0 - 200.0 * j / (columns - 1);
            const double y = 100.0 - 200.0 * i / (rows - 1);
            double d[3];
            direction(x, y, d);
            mesh.positions.push_back({float(x), float(y), 0.0f});
            mesh.texCoords.push_back(FisheyeOf(d[0], d[1], d[2]));
        }
    }
    mesh.indices = CellPattern(rows, columns);
    return mesh;
}

// The order of the seven meshes is part of the data, since Serialise writes no names: flat disc,
// hemisphere, flat strip, cylinder, two unwraps, rectangle.
std::vector<Mesh> Meshes()
{
    auto discTex = [](int i, int j) { return Polar(double(i) / 19.0, Azimuth(j)); };
    // The strip leaves out the middle of the picture: row 0 samples at radius 0.15 and row 19 at
    // the rim, 1.0.
    auto stripTex = [](int i, int j) { return Polar(0.15 + 0.85 * i / 19.0, Azimuth(j)); };
    std::vector<Mesh> meshes;
    meshes.push_back(PolarMesh(
        [](int i, int j) {
            const double rho = i / 19.0;
            return Vec3{float(100.0 * rho * std::cos(Azimuth(j))), float(100.0 * rho * std::sin(Azimuth(j))), 0.0f};
        },
        discTex));
    meshes.push_back(PolarMesh(
        [](int i, int j) {
            const double theta = Radians(90.0 * i / 19.0);
            return Vec3{float(100.0 * std::sin(theta) * std::cos(Azimuth(j))),
                        float(100.0 * std::sin(theta) * std::sin(Azimuth(j))), float(100.0 * std::cos(theta))};
        },
        discTex));
    meshes.push_back(PolarMesh(
        [](int i, int j) {
            return Vec3{float(200.0 * kPi * j / 119.0 - 100.0 * kPi), float(100.0 - 200.0 * i / 19.0), 0.0f};
        },
        stripTex));
    meshes.push_back(PolarMesh(
        [](int i, int j) {
            const double psi = Radians(180.0 * (2.0 * j / 119.0 - 1.0));
            return Vec3{float(100.0 * std::sin(psi)), float(100.0 * std::cos(psi)), float(100.0 - 200.0 * i / 19.0)};
        },
        stripTex));
    meshes.push_back(Unwrap(40, 60, [](double x, double y, double* d) {
        // At x = 100, y = 0 the direction is 89 degrees off the axis, so rho is 89 / 90, about
        // 0.989. dz stays above 0, which keeps the samples inside the unit circle.
        const double lambda = Radians(89.0 * x / 100.0);
        const double beta = Radians(60.0 * y / 100.0);
        d[0] = std::cos(beta) * std::sin(lambda);
        d[1] = std::sin(beta);
        d[2] = std::cos(beta) * std::cos(lambda);
    }));
    meshes.push_back(Unwrap(60, 40, [](double x, double y, double* d) {
        // The axes are exchanged here: the wide angle of 89 degrees runs along y, and so do the 60
        // rows.
        const double lambda = Radians(60.0 * x / 100.0);
        const double beta = Radians(89.0 * y / 100.0);
        d[0] = std::sin(lambda);
        d[1] = std::cos(lambda) * std::sin(beta);
        d[2] = std::cos(lambda) * std::cos(beta);
    }));
    // The rectangle is rewritten to the picture's aspect before use; this is its shape.
    Mesh rect;
    rect.positions = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    rect.texCoords = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    rect.indices = {0, 1, 3, 0, 3, 2};
    meshes.push_back(rect);
    return meshes;
}

std::vector<Grid> Grids()
{
    std::vector<Grid> grids(6);
    // The flat disc bending into the hemisphere: spherical caps through the rim circle.
    Grid& cap = grids[0];
    cap.width = kRows * kColumns;
    cap.height = 80;
    for (int f = 0; f < cap.height; ++f) {
        // The angle grows by 6 percent per frame. Frame 0 has about 0.9 degrees and a radius near
        // 6350, almost flat; frame 79 has 90 degrees and radius 100, the points of the hemisphere
        // mesh.
        const double alpha = Radians(90.0 * std::pow(1.06, f - 79));
        const double radius = 100.0 / std::sin(alpha);
        const double height = radius * (1.0 - std::cos(alpha));
        for (int i = 0; i < kRows; ++i) {
            const double a = alpha * i / 19.0;
            for (int j = 0; j < kColumns; ++j) {
                // The rim, where a equals alpha, stays at radius 100 and z = 0 in each frame,
                // while the centre rises to z = height.
                cap.points.push_back({float(radius * std::sin(a) * std::cos(Azimuth(j))),
                                      float(radius * std::sin(a) * std::sin(Azimuth(j))),
                                      float(height - radius + radius * std::cos(a))});
            }
        }
    }
    // These four hold zero points only, but they fill their 2400 * 20 entries in the output, and
    // the last grid keeps index 5.
    for (int g = 1; g <= 4; ++g) {
        grids[g].width = kRows * kColumns;
        grids[g].height = 20;
        grids[g].points.assign(size_t(grids[g].width) * grids[g].height, Vec3{0, 0, 0});
    }
    // The strip rolling up into the cylinder: arcs of length 200 pi through the apex (0, 100).
    Grid& roll = grids[5];
    roll.width = kRows * kColumns;
    roll.height = 30;
    for (int f = 0; f < roll.height; ++f) {
        // Half the angle of the arc, which ends at pi in frame 29: a full circle of radius 100.
        // Frame 0 has about 0.2 and a radius near 1586. Radius times 2 * beta stays 200 pi, so the
        // strip is not stretched.
        const double beta = kPi * std::pow(1.1, f - 29);
        const double radius = 100.0 * kPi / beta;
        for (int i = 0; i < kRows; ++i) {
            for (int j = 0; j < kColumns; ++j) {
                const double psi = beta * (2.0 * j / 119.0 - 1.0);
                roll.points.push_back({float(radius * std::sin(psi)), float(100.0 - radius + radius * std::cos(psi)),
                                       float(100.0 - 200.0 * i / 19.0)});
            }
        }
    }
    return grids;
}

QByteArray Serialise(const std::vector<Mesh>& meshes, const std::vector<Grid>& grids)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default and, without the next setting, a float as 8 bytes.
    // A reader has to use the same two settings.
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    // Values are grouped by kind over all meshes, not mesh by mesh. The vertex counts also serve
    // for the texture coordinates, which get no count of their own.
    out << qint32(meshes.size());
    for (const Mesh& mesh : meshes)
        out << qint32(mesh.positions.size());
    for (const Mesh& mesh : meshes)
        for (const Vec3& p : mesh.positions)
            out << p.x << p.y << p.z;
    for (const Mesh& mesh : meshes)
        for (const Vec2& t : mesh.texCoords)
            out << t.s << t.t;
    for (const Mesh& mesh : meshes)
        out << qint32(mesh.indices.size());
    for (const Mesh& mesh : meshes)
        for (qint16 index : mesh.indices)
            out << index;
    out << qint32(grids.size());
    for (const Grid& grid : grids)
        out << qint32(grid.width);
    for (const Grid& grid : grids)
        out << qint32(grid.height);
    for (const Grid& grid : grids)
        for (const Vec3& p : grid.points)
            out << p.x << p.y << p.z;
    return bytes;
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: PanoDataMaker <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QByteArray data = Serialise(Meshes(), Grids());
    const QByteArray qrc =
        "<RCC><qresource prefix=\"/PanoData\"><file alias=\"PanoDataCompress\">PanoDataCompress</file>"
        "</qresource></RCC>\n";
    // qCompress puts the uncompressed length before the zlib data, so a reader needs qUncompress.
    // The .qrc is written only once the data is written, and it names the data without a path, so
    // both must stay in one folder.
    return Write(folder.filePath("PanoDataCompress"), qCompress(data, 9)) &&
                   Write(folder.filePath("panodata.qrc"), qrc)
               ? 0
               : 1;
}
