#include "ColourStreams.h"

#include <QTemporaryDir>

#include <iterator>
#include <map>

namespace PreviewPageTest {

namespace {

const std::pair<const char*, QRgb> kColours[] = {{"0xFF0000", qRgb(255, 0, 0)},
                                                 {"0x00FF00", qRgb(0, 255, 0)},
                                                 {"0x0000FF", qRgb(0, 0, 255)},
                                                 {"0xFFFF00", qRgb(255, 255, 0)},
                                                 {"0xFF00FF", qRgb(255, 0, 255)}};

}  // namespace

QRgb CameraColour(int index)
{
    return kColours[index % std::size(kColours)].second;
}

Fakes::LiveMediaPtr SolidColourStream(int index, Fakes::LiveMedia::Recipe recipe)
{
    recipe.audio = false;
    recipe.colour = kColours[index % std::size(kColours)].first;
    return MadeOnce(recipe.colour + "-" + std::to_string(recipe.width) + "x" + std::to_string(recipe.height) + "-" +
                        std::to_string(recipe.seconds),
                    recipe);
}

Fakes::LiveMediaPtr MadeOnce(const std::string& key, const Fakes::LiveMedia::Recipe& recipe)
{
    static QTemporaryDir folder;
    static std::map<std::string, Fakes::LiveMediaPtr> made;
    auto& media = made[key];
    if (!media) {
        auto generated = Fakes::LiveMedia::Generate(recipe, folder.path().toStdString());
        if (generated)
            media = std::make_shared<Fakes::LiveMedia>(std::move(*generated));
    }
    return media;
}

}  // namespace PreviewPageTest
