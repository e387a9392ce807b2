// The reference drawing of the preview-page benchmark: a plain OpenGL window of the grid's size
// with N cells that, every 40 ms, uploads N 640x360 I420 pictures (three luminance textures
// each, as the video widget does) and draws each into its cell with the same YUV to RGB
// conversion in a fragment shader, then swaps. It runs until it is killed or its time is up.
//
//   preview_grid_reference CELLS WIDTH HEIGHT X SECONDS COUNT-FILE
// The window is placed at (X, 0); COUNT-FILE gets the number of frames drawn so far, once a
// second, so the caller can see that the drawing keeps its pace.
#include "GridCells.h"

#include <QGuiApplication>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
