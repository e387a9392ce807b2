/*
 * Unpacks the compressed mesh and grid tables, checks every count and index, and hands out
 * pointers to the arrays. Load parses the resource once and copies the result into the object; the
 * big tables are shared through m_tables, while the rectangle mesh is a copy of its own that
 * SetRectMesh can change. Parse fills fresh tables that LoadCompressed adopts only on success, so
 * m_loaded means that all arrays are complete. The getters return false until then.
 */
#include "render/dewarp/PanoMeshData.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// Little-endian reader that refuses any field ending beyond the data.
class Reader
{
public:
    // Keeps a reference, so the byte array has to outlive the reader.
    explicit Reader(const QByteArray& data) : m_data(data) {}

    bool Int32(qint32& value) { return Read(value); }
    bool Int16(qint16& value) { return Read(value); }
    bool Float(float& value)
    {
        quint32 bits;
        if (!Read(bits))
            return false;
        // The byte order is settled on the integer bits; copying them avoids reading a float
        // through a pointer of another type.
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    // Whether count items of size bytes each still fit, checked before allocating them.
    bool Holds(qint64 count, int size) const { return count * size <= m_data.size() - m_position; }
    bool AtEnd() const { return m_position == m_data.size(); }

private:
    template <typename T>
    bool Read(T& value)
    {
        // A refused read moves neither the position nor the caller's value.
        if (m_position + qint64(sizeof(T)) > m_data.size())
            return false;
        value = qFromLittleEndian<T>(m_data.constData() + m_position);
        m_position += sizeof(T);
        return true;
    }

    const QByteArray& m_data;
    qint64 m_position = 0;
};

// Counts are 16-bit indexable: GL draws the meshes with unsigned short indices.
constexpr qint32 kMaxVertices = 65536;
constexpr qint32 kMaxIndices = 1 << 20;
// At 12 bytes a point this caps one grid at 48 MiB.
constexpr qint32 kMaxGridPoints = 1 << 22;

}  // namespace

bool PanoMeshData::Load()
{
    // Every video widget loads the same resource when it first draws, on the GUI thread:
    // parsed once, a later widget shares the arrays.
    static const PanoMeshData parsed = [] {
        PanoMeshData data;
        QFile file(QStringLiteral(":/PanoData/PanoDataCompress"));
        // If opening or parsing fails, the static object stays unloaded, and later calls return
        // false without trying again.
        if (file.open(QIODevice::ReadOnly))
            data.LoadCompressed(file.readAll());
        return data;
    }();
    *this = parsed;
    return m_loaded;
}

bool PanoMeshData::LoadCompressed(const QByteArray& compressed)
{
    // Old data goes first, so a failed load leaves the object empty rather than with its former
    // meshes.
    Clear();
    auto tables = std::make_shared<Tables>();
    // qUncompress returns an empty array for data it cannot unpack, which Parse refuses by its
    // size check. The temporary lives until Parse returns, as its Reader needs.
    if (!Parse(qUncompress(compressed), *tables))
        return false;
    // These copies have to be made before the move below empties the local pointer.
    m_rectVertices = tables->vertices[kRectMesh];
    m_rectTexCoords = tables->texCoords[kRectMesh];
    m_rectIndices = tables->indices[kRectMesh];
    m_tables = std::move(tables);
    m_loaded = true;
    return true;
}

// The table's room is fixed: other mesh or grid numbers, or counts that are not positive,
// are refused rather than written past the arrays.
bool PanoMeshData::Parse(const QByteArray& data, Tables& tables)
{
    if (data.size() < 4)
        return false;
    // The fields follow in a fixed order: mesh count, vertex counts, all positions, all texture
    // coordinates, index counts, all indices, grid count, grid widths, grid heights, all grid
    // points. A failure can leave tables partly filled; the caller then drops them.
    Reader in(data);
    qint32 meshCount = 0;
    if (!in.Int32(meshCount) || meshCount != kMeshCount)
        return false;
    qint32 vertexCounts[kMeshCount];
    for (qint32& count : vertexCounts) {
        if (!in.Int32(count) || count <= 0 || count > kMaxVertices)
            return false;
    }
    for (int k = 0; k < kMeshCount; ++k) {
        // Three floats take 12 bytes, so a claimed 65536 vertices needs 786432 bytes still unread
        // before anything is allocated.
        if (!in.Holds(vertexCounts[k], 12))
            return false;
        tables.vertices[k].resize(size_t(vertexCounts[k]));
        for (QVector3D& v : tables.vertices[k]) {
            float x, y, z;
            if (!in.Float(x) || !in.Float(y) || !in.Float(z))
                return false;
            v = QVector3D(x, y, z);
        }
    }
    for (int k = 0; k < kMeshCount; ++k) {
        if (!in.Holds(vertexCounts[k], 8))
            return false;
        // Sized by the vertex count, so a mesh has one texture coordinate per vertex; GetTexCoords
        // and SetRectMesh rely on this.
        tables.texCoords[k].resize(size_t(vertexCounts[k]));
        for (QVector2D& t : tables.texCoords[k]) {
            float s, u;
            if (!in.Float(s) || !in.Float(u))
                return false;
            t = QVector2D(s, u);
        }
    }
    qint32 indexCounts[kMeshCount];
    for (qint32& count : indexCounts) {
        if (!in.Int32(count) || count <= 0 || count > kMaxIndices)
            return false;
    }
    for (int k = 0; k < kMeshCount; ++k) {
        if (!in.Holds(indexCounts[k], 2))
            return false;
        tables.indices[k].resize(size_t(indexCounts[k]));
        for (short& index : tables.indices[k]) {
            qint16 value;
            // Indices above 32767 arrive as negative shorts: 40000 reads as -25536, and the cast
            // restores it before the comparison with this mesh's own vertex count.
            if (!in.Int16(value) || quint16(value) >= quint32(vertexCounts[k]))
                return false;
            index = value;
        }
    }
    qint32 gridCount = 0;
    if (!in.Int32(gridCount) || gridCount != kGridCount)
        return false;
    for (int& width : tables.gridWidth) {
        if (!in.Int32(width) || width <= 0 || width > kMaxVertices)
            return false;
    }
    for (int& height : tables.gridHeight) {
        if (!in.Int32(height) || height <= 0)
            return false;
    }
    for (int g = 0; g < kGridCount; ++g) {
        // Height has no upper limit of its own, so the product is formed in 64 bits and the cap on
        // points bounds it.
        const qint64 points = qint64(tables.gridWidth[g]) * tables.gridHeight[g];
        if (points > kMaxGridPoints || !in.Holds(points, 12))
            return false;
        tables.grids[g].resize(size_t(points));
        for (QVector3D& p : tables.grids[g]) {
            float x, y, z;
            if (!in.Float(x) || !in.Float(y) || !in.Float(z))
                return false;
            p = QVector3D(x, y, z);
        }
    }
    return true;
}

void PanoMeshData::Clear()
{
    m_tables.reset();
    // Swapping with an empty vector gives the memory back, which clear() would not. The shared
    // tables are freed when their last holder lets go.
    std::vector<QVector3D>().swap(m_rectVertices);
    std::vector<QVector2D>().swap(m_rectTexCoords);
    std::vector<short>().swap(m_rectIndices);
    m_loaded = false;
}

// The caller keeps mesh within 0 to kMeshCount - 1. On false the outputs are untouched. The
// pointer refers to storage held here, so fetch it again after Load, LoadCompressed or Clear.
bool PanoMeshData::GetVertices(int mesh, const QVector3D*& vertices, int& count) const
{
    if (!m_loaded)
        return false;
    const std::vector<QVector3D>& array = mesh == kRectMesh ? m_rectVertices : m_tables->vertices[mesh];
    vertices = array.data();
    count = int(array.size());
    return true;
}

bool PanoMeshData::GetTexCoords(int mesh, const QVector2D*& texCoords, int& count) const
{
    if (!m_loaded)
        return false;
    texCoords = mesh == kRectMesh ? m_rectTexCoords.data() : m_tables->texCoords[mesh].data();
    count = int(mesh == kRectMesh ? m_rectVertices.size() : m_tables->vertices[mesh].size());
    return true;
}

bool PanoMeshData::GetIndices(int mesh, const short*& indices, int& count) const
{
    if (!m_loaded)
        return false;
    // The rectangle comes from this object's own copy, so changes made by SetRectMesh show here
    // and not in other objects.
    const std::vector<short>& array = mesh == kRectMesh ? m_rectIndices : m_tables->indices[mesh];
    indices = array.data();
    count = int(array.size());
    return true;
}

bool PanoMeshData::GetGrid(int grid, const QVector3D*& points, int& width, int& height) const
{
    if (!m_loaded)
        return false;
    points = m_tables->grids[grid].data();
    width = m_tables->gridWidth[grid];
    height = m_tables->gridHeight[grid];
    return true;
}

bool PanoMeshData::SetRectMesh(const QVector3D (&vertices)[4], const QVector2D (&texCoords)[4],
                               const short (&indices)[6])
{
    // Only a loaded rectangle of exactly 4 vertices and 6 indices is replaced, since the copies
    // below write into the existing arrays without resizing them. The new indices are not compared
    // with the vertex count, so the caller keeps them within 0 to 3.
    if (!m_loaded || m_rectVertices.size() != 4 || m_rectIndices.size() != 6)
        return false;
    std::copy(std::begin(vertices), std::end(vertices), m_rectVertices.begin());
    std::copy(std::begin(texCoords), std::end(texCoords), m_rectTexCoords.begin());
    std::copy(std::begin(indices), std::end(indices), m_rectIndices.begin());
    return true;
}
