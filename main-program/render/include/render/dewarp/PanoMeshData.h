#pragma once
// The meshes the dewarping models draw (7: positions, fisheye texture coordinates,
// triangle indices) and the frame grids of the transits (6), loaded from the compressed
// resource ":/PanoData/PanoDataCompress". The models point into the arrays; the table
// keeps them alive for its lifetime. Every video widget holds a table, and the parsed
// arrays (several MiB) are shared by all copies; only the small rectangle mesh, which each
// rewrites, is a table's own. Used on the GUI thread only.
#include <QByteArray>
#include <QString>
#include <QVector2D>
#include <QVector3D>

#include <memory>
#include <vector>

class PanoMeshData
{
public:
    static constexpr int kMeshCount = 7;
    static constexpr int kGridCount = 6;
    static constexpr int kRectMesh = 6;

    // Reads, expands and parses the program's resource (parsed once per process, shared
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
    struct Tables {
        std::vector<QVector3D> vertices[kMeshCount];
        std::vector<QVector2D> texCoords[kMeshCount];
        std::vector<short> indices[kMeshCount];
        int gridWidth[kGridCount] = {};
        int gridHeight[kGridCount] = {};
        std::vector<QVector3D> grids[kGridCount];
    };

    static bool Parse(const QByteArray& data, Tables& tables);
    void Clear();

    // Never changed once parsed; the rectangle mesh is read from the copies below.
    std::shared_ptr<const Tables> m_tables;
    std::vector<QVector3D> m_rectVertices;
    std::vector<QVector2D> m_rectTexCoords;
    std::vector<short> m_rectIndices;
    bool m_loaded = false;
};
