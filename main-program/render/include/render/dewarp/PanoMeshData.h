#pragma once
// The meshes the dewarping models draw (7: positions, fisheye texture coordinates,
// triangle indices) and the frame grids of the transits (6), loaded from the compressed
// resource ":/PanoData/PanoDataCompress". The models point into the arrays; the table
// owns them for its lifetime. Used on the GUI thread only.
#include <QByteArray>
#include <QString>
#include <QVector2D>
#include <QVector3D>

#include <vector>

class PanoMeshData
{
public:
    static constexpr int kMeshCount = 7;
    static constexpr int kGridCount = 6;
    static constexpr int kRectMesh = 6;

    // Reads, expands and parses the program's resource (parsed once per process, copied
    // here). False on a missing or damaged resource; every accessor is then false.
    bool Load();
    // The same for data in qCompress form.
    bool LoadCompressed(const QByteArray& compressed);
    bool IsLoaded() const { return m_loaded; }

    // False, outputs untouched, while nothing is loaded. mesh 0..6, grid 0..5.
    bool GetVertices(int mesh, const QVector3D*& vertices, int& count) const;
    bool GetTexCoords(int mesh, const QVector2D*& texCoords, int& count) const;
    bool GetIndices(int mesh, const short*& indices, int& count) const;
    bool GetGrid(int grid, const QVector3D*& points, int& width, int& height) const;

    // Rewrites the 4-vertex rectangle mesh in place (its arrays keep their addresses).
    bool SetRectMesh(const QVector3D (&vertices)[4], const QVector2D (&texCoords)[4],
                     const short (&indices)[6]);

private:
    bool Parse(const QByteArray& data);
    void Clear();

    std::vector<QVector3D> m_vertices[kMeshCount];
    std::vector<QVector2D> m_texCoords[kMeshCount];
    std::vector<short> m_indices[kMeshCount];
    int m_gridWidth[kGridCount] = {};
    int m_gridHeight[kGridCount] = {};
    std::vector<QVector3D> m_grids[kGridCount];
    bool m_loaded = false;
};
