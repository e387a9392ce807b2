// Draws the placeholder UI images listed in a manifest and writes the Qt resource file that names
// them. Usage: VyrUiImageMaker MANIFEST OUTPUT_FOLDER QRC_FILE
//
// Button strips show their four state frames in four tints, so a view shows plainly which frame it
// paints; spinner strips turn an arc once over their frames.

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// One manifest line. frame is the size of a single frame; the image that Draw makes is frames
// times as wide.
struct Entry
{
    QSize frame;
    int frames = 1;
    QString glyph;
    QString name;
};

// Indexed by the frame number, but only in strips of exactly four frames.
const QColor kStateTints[4] = {QColor("#7f8a99"), QColor("#1795ff"), QColor("#0a64c2"), QColor("#c8c8c8")};
const QColor kSpinnerTint("#4c84ff");

using GlyphPainter = std::function<void(QPainter&, const QRectF&, const QColor&, int frame, int frames)>;

QPen GlyphPen(const QColor& color, const QRectF& r)
{
    // A tenth of the frame's width, but at least 1.5: a frame 10 wide gets 1.5, one 40 wide gets
    // 4.
    return QPen(color, qMax(1.5, r.width() / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Maps the manifest's glyph word to its painter. Parse accepts a line only if its word is a key
// here, so Draw can use at() without a check. Painters get the frame's place within the strip:
// they must draw relative to r and stay inside it, as nothing clips them.
const std::map<QString, GlyphPainter>& Glyphs()
{
    static const std::map<QString, GlyphPainter> glyphs{
        {"cross",
         [](QPainter& p, const QRectF& r, const QColor& c, int, int) {
             p.setPen(GlyphPen(c, r));
             // Keeps to the middle half: in a frame 40 wide the strokes run from 10 to 30.
             const QRectF g = r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4);
             p.drawLine(g.topLeft(), g.bottomRight());
             p.drawLine(g.topRight(), g.bottomLeft());
         }},
        {"dash",
         [](QPainter& p, const QRectF& r, const QColor& c, int, int) {
             p.setPen(GlyphPen(c, r));
             const double y = r.top() + r.height() * 0.6;
             p.drawLine(QPointF(r.left() + r.width() / 4, y), QPointF(r.right() - r.width() / 4, y));
         }},
        {"square",
         [](QPainter& p, const QRectF& r, const QColor& c, int, int) {
             p.setPen(GlyphPen(c, r));
             p.drawRect(r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4));
         }},
        {"squares",
         [](QPainter& p, const QRectF& r, const QColor& c, int, int) {
             p.setPen(GlyphPen(c, r));
             // Both directions are measured in quarters of the width. At a width of 40 the squares
             // are 18 wide and start at (14, 8) and (8, 14), so they overlap.
             const double q = r.width() / 4;
             p.drawRect(QRectF(r.left() + q * 1.4, r.top() + q * 0.8, q * 1.8, q * 1.8));
             p.drawRect(QRectF(r.left() + q * 0.8, r.top() + q * 1.4, q * 1.8, q * 1.8));
         }},
        {"box",
         [](QPainter& p, const QRectF& r, const QColor& c, int, int) {
             p.setPen(QPen(c, 1.5));
             p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
         }},
        {"tick",
         [](QPainter& p, const QRectF& r, const QColor& c, int, int) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 2, 2);
             p.setPen(QPen(Qt::white, qMax(1.5, r.width() / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             QPainterPath tick;
             tick.moveTo(r.left() + r.width() * 0.25, r.top() + r.height() * 0.52);
             tick.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.70);
             tick.lineTo(r.left() + r.width() * 0.75, r.top() + r.height() * 0.32);
             // drawPath also fills an open path with the current brush; with the brush off, only
             // the white stroke is drawn.
             p.setBrush(Qt::NoBrush);
             p.drawPath(tick);
         }},
        {"spinner",
         [](QPainter& p, const QRectF& r, const QColor& c, int frame, int frames) {
             p.setPen(QPen(c, qMax(2.0, r.width() / 12.0), Qt::SolidLine, Qt::RoundCap));
             const QRectF ring = r.adjusted(r.width() / 6, r.height() / 6, -r.width() / 6, -r.height() / 6);
             // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
             // Frame 0 starts at twelve, and subtracting turns the arc clockwise: frame 2 of 8
             // starts at 1440 - 1440 = 0, which is three o'clock. The last frame stops one step
             // short of a full turn, so the strip loops evenly.
             const int start = 90 * 16 - frame * 360 * 16 / qMax(1, frames);
             p.drawArc(ring, start, 270 * 16);
         }},
        {"picture",
         [](QPainter& p, const QRectF& r, const QColor& c, int, int) {
             p.setPen(QPen(c, 1));
             p.setBrush(QColor("#eef1f5"));
             // The half-pixel inset puts the 1 wide border on pixel centres, so antialiasing does
             // not spread it over two pixels.
             p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
             p.drawLine(r.topLeft(), r.bottomRight());
             p.drawLine(r.topRight(), r.bottomLeft());
         }},
        {"dot",
         [](QPainter& p, const QRectF& r, const QColor& c, int, int) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4));
         }},
        {"play",
         [](QPainter& p, const QRectF& r, const QColor& c, int, int) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             // For a 40 x 40 frame the corners are (13, 10), (13, 30) and (30, 20), a triangle
             // pointing right.
             const double q = r.width() / 4;
             p.drawPolygon(QPolygonF({QPointF(r.left() + q * 1.3, r.top() + q), QPointF(r.left() + q * 1.3, r.bottom() - q),
                                      QPointF(r.right() - q, r.center().y())}));
         }},
    };
    return glyphs;
}

bool Parse(const QString& line, Entry& entry)
{
    // "32x32 4 cross close button" gives four frames of 32 x 32 with the glyph cross. The name is
    // the last group and may hold spaces.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)x(\\d+)\\s+(\\d+)\\s+(\\S+)\\s+(.+)$"));
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch())
        return false;
    // toInt gives 0 for a number too large for int, which the lower bounds below refuse. On false
    // the entry may be partly filled, so the caller must drop it.
    entry.frame = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    entry.frames = m.captured(3).toInt();
    entry.glyph = m.captured(4);
    entry.name = m.captured(5).trimmed();
    return entry.frame.width() > 0 && entry.frame.height() > 0 && entry.frame.width() <= 4096
        && entry.frame.height() <= 4096 && entry.frames > 0 && entry.frames <= 256
        && Glyphs().count(entry.glyph) == 1;
}

QImage Draw(const Entry& entry)
{
    QImage image(entry.frame.width() * entry.frames, entry.frame.height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the glyphs cover only part of them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const GlyphPainter& glyph = Glyphs().at(entry.glyph);
    for (int i = 0; i < entry.frames; ++i) {
        const QRectF frame(i * entry.frame.width(), 0, entry.frame.width(), entry.frame.height());
        // The spinner keeps its own tint even with four frames. Other strips of four get one tint
        // per frame, and a strip of three, say, gets the first tint throughout.
        const QColor tint = entry.glyph == "spinner" ? kSpinnerTint : entry.frames == 4 ? kStateTints[i] : kStateTints[0];
        // Each frame starts with the painter's default pen and brush. Glyphs such as square set no
        // brush and rely on that to stay unfilled.
        painter.save();
        glyph(painter, frame, tint, i, entry.frames);
        painter.restore();
    }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MANIFEST OUTPUT_FOLDER QRC_FILE\n", argv[0]);
        return 2;
    }
    QFile manifest(QString::fromLocal8Bit(argv[1]));
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir outDir(QString::fromLocal8Bit(argv[2]));
    // mkpath also succeeds if the folder exists. The folder of the .qrc file is not created here.
    if (!outDir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[2]);
        return 1;
    }
    const QString qrcPath = QString::fromLocal8Bit(argv[3]);
    const QDir qrcDir = QFileInfo(qrcPath).absoluteDir();

    // The text is gathered in memory and written after the loop, so a bad line leaves the .qrc
    // file untouched, though images drawn before it stay.
    QString qrc = QStringLiteral("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/UI\">\n");
    QTextStream in(&manifest);
    // Without this the names would be decoded with the system's locale.
    in.setCodec("UTF-8");
    int lineNumber = 0;
    // Numbers the files in order of first appearance, starting at image0001.png. A line inserted
    // in the manifest therefore renumbers the images after it.
    int count = 0;
    // Parallel branches append to the manifest and union merges may repeat a line; a repeated
    // name is fine as long as it asks for the same image.
    QMap<QString, QString> names;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Counted before blank lines and comments are skipped, so that the error message points at
        // the real line.
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        Entry entry;
        // The whole trimmed line is compared, so the same entry with different inner spacing
        // counts as a conflict.
        if (!Parse(line, entry) || (names.contains(entry.name) && names.value(entry.name) != line)) {
            std::fprintf(stderr, "%s:%d: bad or conflicting entry: %s\n", argv[1], lineNumber, qPrintable(line));
            return 1;
        }
        if (names.contains(entry.name))
            continue;
        names.insert(entry.name, line);
        // Files get plain names; the resource alias carries the name the views use.
        const QString file = outDir.filePath(QStringLiteral("image%1.png").arg(++count, 4, 10, QLatin1Char('0')));
        if (!Draw(entry).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        // Names and paths may hold characters such as & or a quote, which would break the XML
        // unescaped.
        qrc += QStringLiteral("  <file alias=\"%1\">%2</file>\n")
                   .arg(entry.name.toHtmlEscaped(), qrcDir.relativeFilePath(file).toHtmlEscaped());
    }
    qrc += QStringLiteral("</qresource>\n</RCC>\n");

    QFile out(qrcPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(qrc.toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(qrcPath));
        return 1;
    }
    return 0;
}
