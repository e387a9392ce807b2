// Shows a fisheye picture dewarped by the video widget.
//   VyrDewarpDemo [--mode N] [--mount 0|1] [--picture FILE] [--screenshot FILE]
// With --screenshot the views settle, the picture is saved and the program ends.
#include "DewarpDemo.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption modeOption("mode", "Expand mode 0 to 13.", "N", "0");
    const QCommandLineOption mountOption("mount", "Lens mounting: 0 looking down, 1 sideways.", "M", "0");
    const QCommandLineOption pictureOption("picture", "Fisheye picture to show.", "FILE");
    const QCommandLineOption screenshotOption("screenshot", "Save the window to FILE and quit.", "FILE");
    parser.addOptions({modeOption, mountOption, pictureOption, screenshotOption});
    // Ends the program itself on --help or an unknown option, so the code below sees only options
    // declared above.
    parser.process(app);

    DewarpDemo demo;
    // The picture has to be in place before ShowMode(), which converts it and derives the lens
    // circle from its size.
    if (parser.isSet(pictureOption) && !demo.LoadPicture(parser.value(pictureOption))) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(parser.value(pictureOption)));
        return 1;
    }
    demo.show();
    // Only the exact text "1" chooses the sideways mounting; any other value means looking down.
    const auto mount = parser.value(mountOption) == "1" ? GLYuvWidget::PanoModeInstall1 : GLYuvWidget::PanoModeInstall2;
    // Text that is not a number converts to 0 and so asks for mode 0.
    if (!demo.ShowMode(parser.value(modeOption).toInt(), mount)) {
        std::fprintf(stderr, "mode %s is not offered for this mounting\n", qPrintable(parser.value(modeOption)));
        return 1;
    }
    if (parser.isSet(screenshotOption)) {
        // The file name's suffix picks the image format, so an unknown suffix fails here too.
        if (!demo.Snapshot().save(parser.value(screenshotOption))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(screenshotOption)));
            return 1;
        }
        // Snapshot() drives the painting through its own grabs, so this path never enters the
        // event loop.
        return 0;
    }
    return app.exec();
}
