/*
 * Gives each camera number a colour and a generated stream in that colour, so a test can recognise
 * the camera from a pixel. CameraColour and SolidColourStream index the same table, which keeps
 * the expected and the streamed colour in step. SolidColourStream goes through MadeOnce, whose
 * cache holds one stream per key for the whole program.
 */
#include "ColourStreams.h"

#include <QTemporaryDir>

#include <iterator>
#include <map>

namespace PreviewPageTest {

namespace {

// Far enough apart (128 in some channel) that no colour is within the tests' tolerance of
// another, and none black, which a window without a picture shows.
const std::pair<const char*, QRgb> kColours[] = {
    {"0xFF0000", qRgb(255, 0, 0)}, {"0x00FF00", qRgb(0, 255, 0)}, {"0x0000FF", qRgb(0, 0, 255)},
    {"0xFFFF00", qRgb(255, 255, 0)}, {"0xFF00FF", qRgb(255, 0, 255)}, {"0x000080", qRgb(0, 0, 128)},
    {"0x008000", qRgb(0, 128, 0)}, {"0x008080", qRgb(0, 128, 128)}, {"0x0080FF", qRgb(0, 128, 255)},
    {"0x00FF80", qRgb(0, 255, 128)}, {"0x00FFFF", qRgb(0, 255, 255)}, {"0x800000", qRgb(128, 0, 0)},
    {"0x800080", qRgb(128, 0, 128)}, {"0x8000FF", qRgb(128, 0, 255)}, {"0x808000", qRgb(128, 128, 0)},
    {"0x808080", qRgb(128, 128, 128)}, {"0x8080FF", qRgb(128, 128, 255)}, {"0x80FF00", qRgb(128, 255, 0)},
    {"0x80FF80", qRgb(128, 255, 128)}, {"0x80FFFF", qRgb(128, 255, 255)}, {"0xFF0080", qRgb(255, 0, 128)},
    {"0xFF8000", qRgb(255, 128, 0)}, {"0xFF8080", qRgb(255, 128, 128)}, {"0xFF80FF", qRgb(255, 128, 255)},
    {"0xFFFF80", qRgb(255, 255, 128)}};

}  // namespace

QRgb CameraColour(int index)
{
    // The table has 25 entries, so index 25 is red again, like index 0.
    return kColours[index % std::size(kColours)].second;
}

Fakes::LiveMediaPtr SolidColourStream(int index, Fakes::LiveMedia::Recipe recipe)
{
    recipe.audio = false;
    recipe.colour = kColours[index % std::size(kColours)].first;
    // The key holds what varies between these recipes, for example "0xFF0000-160x90-2". Any
    // further recipe field that callers start to vary has to join it, or they would share a
    // stream.
    return MadeOnce(recipe.colour + "-" + std::to_string(recipe.width) + "x" + std::to_string(recipe.height) + "-" +
                        std::to_string(recipe.seconds),
                    recipe);
}

Fakes::LiveMediaPtr MadeOnce(const std::string& key, const Fakes::LiveMedia::Recipe& recipe)
{
    // Declared before the map so that it is destroyed after it: the folder outlasts the cache's
    // hold on the streams.
    static QTemporaryDir folder;
    static std::map<std::string, Fakes::LiveMediaPtr> made;
    // A new key starts as a null entry. If generating fails it stays null, the caller gets null,
    // and the next call tries again.
    auto& media = made[key];
    if (!media) {
        auto generated = Fakes::LiveMedia::Generate(recipe, folder.path().toStdString());
        if (generated)
            media = std::make_shared<Fakes::LiveMedia>(std::move(*generated));
    }
    return media;
}

}  // namespace PreviewPageTest
