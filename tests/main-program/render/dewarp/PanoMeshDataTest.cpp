/*
 * Checks the table of meshes and grids that the dewarping views draw from. One test walks the
 * unpacked resource byte by byte and compares the layout with fixed counts, then loads it through
 * PanoMeshData and checks that the last rows of two grids coincide with meshes. Another compares
 * single vertices with their formulas, and the last damages copies of the resource to show that a
 * refused table leaves nothing readable. The fixed sizes and offsets belong to this one resource,
 * so a new resource needs new numbers throughout.
 */
#include "render/dewarp/PanoMeshData.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Returns the resource unpacked. It uses EXPECT because the ASSERT macros work only in functions
// that return void; a failed open therefore shows up again as a wrong size in the caller.
QByteArray ProgramData()
{
    QFile file(QStringLiteral(":/PanoData/PanoDataCompress"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return qUncompress(file.readAll());
}

// The outputs start at null and -7, a count no mesh could have. Finding them unchanged afterwards
// shows that a failing accessor does not touch its arguments.
void ExpectEveryAccessorFalse(const PanoMeshData& table)
{
    const QVector3D* vertices = nullptr;
    const QVector2D* texCoords = nullptr;
    const short* indices = nullptr;
    int count = -7, width = -7, height = -7;
    for (int k = 0; k < PanoMeshData::kMeshCount; ++k) {
        EXPECT_FALSE(table.GetVertices(k, vertices, count));
        EXPECT_FALSE(table.GetTexCoords(k, texCoords, count));
        EXPECT_FALSE(table.GetIndices(k, indices, count));
    }
    for (int g = 0; g < PanoMeshData::kGridCount; ++g)
        EXPECT_FALSE(table.GetGrid(g, vertices, width, height));
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(width, -7);
}

// Returns the largest distance between points of equal index, or 0 for a count of 0. Both arrays
// must hold at least count points.
float Distance(const QVector3D* a, const QVector3D* b, int count)
{
    float worst = 0.0f;
    for (int i = 0; i < count; ++i)
        worst = std::max(worst, (a[i] - b[i]).length());
    return worst;
}

}  // namespace

// The program's resource, read field by field with an independent walk of the format.
TEST(PanoMeshDataTest, ProgramResourceHasTheTableLayout)
{
    const QByteArray data = ProgramData();
    ASSERT_EQ(data.size(), 5923956);
    const char* p = data.constData();
    // Each call reads one little-endian value and moves p on by 4 bytes, so the order of the calls
    // below is the order of the fields in the format.
    auto int32 = [&p] {
        const qint32 v = qFromLittleEndian<qint32>(p);
        p += 4;
        return v;
    };
    ASSERT_EQ(int32(), 7);
    std::vector<int> vertexCounts;
    for (int k = 0; k < 7; ++k)
        vertexCounts.push_back(int32());
    EXPECT_EQ(vertexCounts, (std::vector<int>{2400, 2400, 2400, 2400, 2400, 2400, 4}));
    int vertices = 0;
    for (int c : vertexCounts)
        vertices += c;
    // A vertex takes 20 bytes: three floats of position and two of texture coordinates.
    p += vertices * 20;
    std::vector<int> indexCounts;
    for (int k = 0; k < 7; ++k)
        indexCounts.push_back(int32());
    EXPECT_EQ(indexCounts, (std::vector<int>{13566, 13566, 13566, 13566, 13806, 13806, 6}));
    for (int c : indexCounts)
        p += c * 2;
    ASSERT_EQ(int32(), 6);
    std::vector<int> widths, heights;
    for (int g = 0; g < 6; ++g)
        widths.push_back(int32());
    for (int g = 0; g < 6; ++g)
        heights.push_back(int32());
    EXPECT_EQ(widths, std::vector<int>(6, 2400));
    EXPECT_EQ(heights, (std::vector<int>{80, 20, 20, 20, 20, 30}));
    for (int g = 0; g < 6; ++g)
        p += widths[g] * heights[g] * 12;
    // The walk must end exactly on the last byte: 451904 bytes of meshes, 52 of grid counts and
    // sizes, and 456000 grid points of 12 bytes make 5923956.
    EXPECT_EQ(p, data.constData() + data.size());

    PanoMeshData table;
    ASSERT_TRUE(table.Load());
    const QVector3D* mesh = nullptr;
    const QVector3D* grid = nullptr;
    const QVector2D* texCoords = nullptr;
    int count = 0, width = 0, height = 0;
    ASSERT_TRUE(table.GetGrid(0, grid, width, height));
    ASSERT_TRUE(table.GetVertices(1, mesh, count));
    // A grid holds one frame per row, and a row is width points long. Row 79 is the last of the 80
    // in grid 0, and it must have arrived at the shape of mesh 1. Grid 5 ends on mesh 3 in the
    // same way at row 29.
    EXPECT_LT(Distance(grid + 79 * width, mesh, count), 1e-3f);
    ASSERT_TRUE(table.GetGrid(5, grid, width, height));
    ASSERT_TRUE(table.GetVertices(3, mesh, count));
    EXPECT_LT(Distance(grid + 29 * width, mesh, count), 1e-3f);
    ASSERT_TRUE(table.GetTexCoords(3, texCoords, count));
    EXPECT_EQ(count, 2400);
}

// Spot checks of the formulas: disc rim, hemisphere pole and rim, strip and unwrap centre.
TEST(PanoMeshDataTest, MeshPointsFollowTheirFormulas)
{
    PanoMeshData table;
    ASSERT_TRUE(table.Load());
    const QVector3D* v = nullptr;
    const QVector2D* t = nullptr;
    int count = 0;
    struct Case {
        int mesh, vertex;
        QVector3D position;
        QVector2D texCoord;
    };
    const double pi = M_PI;
    // Meshes 0 to 3 are indexed as row * 120 + column, with 20 rows and 120 columns. Dividing by
    // 19 and 119 puts the last row on the rim and the last column on a full turn, so it repeats
    // column 0. Row 10 of the disc has radius 100 * 10 / 19, about 52.6.
    const Case cases[] = {
        {0, 19 * 120 + 0, {100, 0, 0}, {1, 0}},
        {0, 10 * 120 + 30, {float(100 * 10 / 19.0 * std::cos(2 * pi * 30 / 119)), float(100 * 10 / 19.0 * std::sin(2 * pi * 30 / 119)), 0},
         {float(10 / 19.0 * std::cos(2 * pi * 30 / 119)), float(10 / 19.0 * std::sin(2 * pi * 30 / 119))}},
        {1, 0, {0, 0, 100}, {0, 0}},
        {1, 19 * 120 + 119, {100, 0, 0}, {1, 0}},
        {2, 0, {float(-100 * pi), 100, 0}, {0.15f, 0}},
        {2, 19 * 120 + 119, {float(100 * pi), -100, 0}, {1, 0}},
        {3, 0, {0, -100, 100}, {0.15f, 0}},
        // Unwrap centres look along the axis; the corner of mesh 4 at x = 100, y = 100.
        {4, 0, {100, 100, 0}, {}},
        {5, 60 * 40 - 1, {-100, -100, 0}, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(table.GetVertices(c.mesh, v, count));
        ASSERT_TRUE(table.GetTexCoords(c.mesh, t, count));
        EXPECT_LT((v[c.vertex] - c.position).length(), 1e-3f) << "mesh " << c.mesh << " vertex " << c.vertex;
        // The unwrap meshes carry empty texture coordinates in the table above, so only their
        // positions are compared here.
        if (c.mesh < 4)
            EXPECT_LT((t[c.vertex] - c.texCoord).length(), 1e-5f) << "mesh " << c.mesh << " vertex " << c.vertex;
    }
    // Mesh 4 corner: direction (cos 60 sin 89, sin 60, cos 60 cos 89).
    ASSERT_TRUE(table.GetTexCoords(4, t, count));
    const double l = 89 * pi / 180, b = 60 * pi / 180;
    const double dx = std::cos(b) * std::sin(l), dy = std::sin(b), dz = std::cos(b) * std::cos(l);
    // The distance from the texture centre is the angle from the axis as a share of 90 degrees.
    // Here dz is about 0.0087, which is 89.5 degrees and gives rho 0.994 at a phi of about 60
    // degrees.
    const double rho = std::acos(dz) / (pi / 2), phi = std::atan2(dy, dx);
    EXPECT_LT((t[0] - QVector2D(float(rho * std::cos(phi)), float(rho * std::sin(phi)))).length(), 1e-5f);
}

// Damaged or oversized tables are refused whole; nothing is left loaded.
TEST(PanoMeshDataTest, DamagedDataIsRefused)
{
    const QByteArray good = ProgramData();
    QByteArray eightMeshes = good;
    qToLittleEndian<qint32>(8, eightMeshes.data());
    QByteArray sevenGrids = good;
    // Offset of the grid count: the mesh count, seven vertex counts, 14404 vertices, seven index
    // counts and then the 2-byte indices of all meshes, 451904 bytes in total. The check below
    // confirms that a 6 stands there before it is overwritten.
    const int gridCountAt = 4 + 28 + 14404 * 20 + 28 + (13566 * 4 + 13806 * 2 + 6) * 2;
    ASSERT_EQ(qFromLittleEndian<qint32>(good.constData() + gridCountAt), 6);
    qToLittleEndian<qint32>(7, sevenGrids.data() + gridCountAt);
    QByteArray negative = good;
    qToLittleEndian<qint32>(-1, negative.data() + 4);
    QByteArray badIndex = good;
    // Overwrites the first index of mesh 0. Its 2400 vertices are numbered 0 to 2399, so 2400 is
    // the smallest index that is out of range.
    qToLittleEndian<qint16>(2400, badIndex.data() + 4 + 28 + 14404 * 20 + 28);

    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"3 bytes", QByteArray(3, '\7')},
        {"one byte short", good.left(good.size() - 1)},
        {"N = 8", eightMeshes},
        {"G = 7", sevenGrids},
        {"negative vertex count", negative},
        {"index past its mesh", badIndex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanoMeshData table;
        // The damaged bytes are compressed properly, so unpacking succeeds and the refusal has to
        // come from the checks on the table itself.
        EXPECT_FALSE(table.LoadCompressed(qCompress(c.data)));
        EXPECT_FALSE(table.IsLoaded());
        ExpectEveryAccessorFalse(table);
    }
    PanoMeshData table;
    EXPECT_FALSE(table.LoadCompressed(QByteArray("not zlib")));
    ExpectEveryAccessorFalse(table);
    // A failed load after a good one drops the old table too.
    ASSERT_TRUE(table.LoadCompressed(qCompress(good)));
    EXPECT_FALSE(table.LoadCompressed(qCompress(eightMeshes)));
    ExpectEveryAccessorFalse(table);
}
