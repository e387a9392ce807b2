// Shows the toolkit demo window; with "--screenshot FILE" it saves a picture of it instead.
#include "ToolkitDemo.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ToolkitDemo demo;
    demo.show();
    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) {
        if (!demo.Snapshot().save(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    return app.exec();
}
