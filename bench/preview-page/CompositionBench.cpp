// What it costs to bring N live pictures to the screen in three ways, each in a process of
// its own, on the same display and in a window of the same size, with the same pictures,
// uploads and shader (GridCells) at 25 draws per second:
//   widgets  one QOpenGLWidget per picture in a grid layout, each with a label over it
//            (how the preview page's windows draw);
//   surface  one QOpenGLWidget drawing every picture, with the labels over it;
//   window   one plain QOpenGLWindow drawing every picture (how the preview-page
//            benchmark's reference draws).
// It shows the part of the preview page's CPU and memory that comes from composing widgets rather than
// from the pictures: a QOpenGLWidget draws into a texture that Qt then composes, with the
// window's other widgets, into the whole window on every update.
//
//   preview_composition_bench [--cells N] [--size WxH] [--seconds S]
//   defaults: 25 cells, 1600x900, 10 s; needs an X display (xvfb-run)
#include "BenchSupport.h"
#include "GridCells.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QOpenGLWidget>
#include <QTimer>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

constexpr int kSettleMs = 3000;

struct Options {
    int cells = 25;
    int width = 1600;
    int height = 900;
    int seconds = 10;
    QString way;
};

Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--cells") && i + 1 < argc)
            options.cells = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &options.width, &options.height) == 2)
            ++i;
        else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            options.seconds = std::max(2, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--way") && i + 1 < argc)
            options.way = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr, "usage: preview_composition_bench [--cells N] [--size WxH] [--seconds S]\n");
            std::exit(2);
        }
    }
    return options;
}

// Draws count of the grid's cells, from first on, filling the widget.
class CellsWidget final : public QOpenGLWidget {
public:
    CellsWidget(int first, int count) : m_first(first), m_count(count) {}

protected:
    void initializeGL() override { m_grid.Init(m_first + m_count); }
    void paintGL() override
    {
        const qreal ratio = devicePixelRatioF();
        m_grid.Draw(int(width() * ratio), int(height() * ratio), m_first, m_count);
    }

private:
    int m_first;
    int m_count;
    GridCells m_grid;
};

QLabel* NameLabel(QWidget* parent, QPoint at)
{
    auto* label = new QLabel(QStringLiteral("Camera 1001"), parent);
    label->setStyleSheet(QStringLiteral("color: white"));
    label->move(at);
    return label;
}

// Runs one way in this process and prints its line.
int RunWay(const Options& options)
{
    const int columns = int(std::ceil(std::sqrt(double(options.cells))));
    const int rows = (options.cells + columns - 1) / columns;
    QWidget top;
    std::unique_ptr<GridWindow> window;
    std::vector<QWidget*> drawn;
    if (options.way == QLatin1String("window")) {
        window = std::make_unique<GridWindow>(options.cells);
        window->resize(options.width, options.height);
        window->show();
    } else {
        auto* grid = new QGridLayout(&top);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        if (options.way == QLatin1String("widgets")) {
            for (int cell = 0; cell < options.cells; ++cell) {
                auto* widget = new CellsWidget(cell, 1);
                grid->addWidget(widget, cell / columns, cell % columns);
                NameLabel(widget, QPoint(6, 6));
                drawn.push_back(widget);
            }
        } else {
            auto* widget = new CellsWidget(0, options.cells);
            grid->addWidget(widget, 0, 0);
            for (int cell = 0; cell < options.cells; ++cell)
                NameLabel(widget, QPoint(6 + cell % columns * options.width / columns, 6 + cell / columns * options.height / rows));
            drawn.push_back(widget);
        }
        top.resize(options.width, options.height);
        top.show();
    }
    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frames, &QTimer::timeout, [&] {
        if (window)
            window->update();
        for (QWidget* widget : drawn)
            widget->update();
    });
    frames.start(40);
    Bench::RunEventLoop(kSettleMs);
    const double before = Bench::ProcessCpuSeconds(0);
    QElapsedTimer wall;
    wall.start();
    Bench::RunEventLoop(options.seconds * 1000);
    const double cpu = (Bench::ProcessCpuSeconds(0) - before) / (wall.elapsed() / 1000.0);
    std::printf("  %-8s %.3f CPU-s/s, %.0f MiB resident\n", qPrintable(options.way), cpu,
                Bench::ProcessFootprint().residentMiB);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    if (!options.way.isEmpty()) {
        QApplication app(argc, argv);
        return RunWay(options);
    }
    std::printf("%d pictures of 640x360 at 25 draws per second in a %dx%d window, %d s each:\n", options.cells,
                options.width, options.height, options.seconds);
    std::fflush(stdout);
    for (const char* way : {"widgets", "surface", "window"}) {
        const pid_t child = Bench::Spawn(QStringLiteral("/proc/self/exe"),
                                         {QStringLiteral("--cells"), QString::number(options.cells), QStringLiteral("--size"),
                                          QStringLiteral("%1x%2").arg(options.width).arg(options.height),
                                          QStringLiteral("--seconds"), QString::number(options.seconds),
                                          QStringLiteral("--way"), QString::fromLatin1(way)});
        int status = 0;
        if (child == 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "the %s run failed\n", way);
            return 2;
        }
    }
    return 0;
}
