/*
 * Turns a raw video file and an optional ADTS file into one timed loop of frames, and can have
 * ffmpeg make both files first. Video is cut at its start codes into NAL units, which are
 * classified by codec and regrouped into one frame per picture; audio is cut by the length in each
 * ADTS header. Times are computed here: pictures from their index and the frame rate, sound from a
 * running sample count. A failure shows as an empty optional or an empty path, which Generate
 * checks before loading.
 */
#include "LiveMedia.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

extern char** environ;

namespace Fakes {

namespace {

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One NAL unit of an Annex B stream, without its start code.
struct Nal {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Bytes before the first start code are skipped. In 00 00 01 65 AA 00 00 00 01 41 the next code is
// found at index 6, the zero at 5 is trimmed, and the units are 65 AA and 41. The last unit keeps
// its trailing zeros, since no start code follows to claim them.
std::vector<Nal> SplitNals(const std::string& stream)
{
    std::vector<Nal> nals;
    const auto startCodeAt = [&stream](std::size_t i) {
        return i + 2 < stream.size() && stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1;
    };
    std::size_t i = 0;
    while (i < stream.size() && !startCodeAt(i))
        ++i;
    while (i < stream.size()) {
        const std::size_t begin = i + 3;
        std::size_t next = begin;
        while (next < stream.size() && !startCodeAt(next))
            ++next;
        std::size_t end = next;
        // A four-byte start code leaves its leading zero behind the previous unit.
        while (end > begin && stream[end - 1] == 0 && next < stream.size())
            --end;
        if (end > begin)
            nals.push_back({begin, end});
        i = next;
    }
    return nals;
}

// What the access-unit split needs to know of one NAL unit.
struct NalKind {
    bool vcl = false;
    bool firstSlice = false;    // the first slice of a picture
    bool startsUnit = false;    // a non-VCL unit that opens a new access unit
    bool parameterSet = false;
    bool key = false;
};

NalKind Classify(VideoCodec codec, const std::string& s, const Nal& nal)
{
    NalKind kind;
    // Reads past the end of the unit give 0, so a unit cut short is still classified without
    // touching its neighbour's bytes.
    const auto byte = [&](std::size_t k) { return nal.begin + k < nal.end ? static_cast<uint8_t>(s[nal.begin + k]) : 0; };
    if (codec == VideoCodec::H264) {
        const int type = byte(0) & 0x1F;
        kind.vcl = type >= 1 && type <= 5;
        // The field is Exp-Golomb coded, where the value 0 is a single 1 bit, so the top bit after
        // the one-byte header tells.
        kind.firstSlice = kind.vcl && (byte(1) & 0x80) != 0;  // first_mb_in_slice == 0
        kind.startsUnit = type == 6 || type == 7 || type == 8 || type == 9 || (type >= 14 && type <= 18);
        kind.parameterSet = type == 7 || type == 8;
        kind.key = type == 5;
    } else {
        // The H.265 header is two bytes with the type in bits 1 to 6 of the first: 0x40 gives 32,
        // a parameter set, and 0x26 gives 19, a key picture. Slice data therefore starts at byte
        // 2.
        const int type = (byte(0) >> 1) & 0x3F;
        kind.vcl = type <= 31;
        kind.firstSlice = kind.vcl && (byte(2) & 0x80) != 0;  // first_slice_segment_in_pic_flag
        kind.startsUnit = (type >= 32 && type <= 35) || type == 39 || (type >= 41 && type <= 44)
            || (type >= 48 && type <= 55);
        kind.parameterSet = type >= 32 && type <= 34;
        kind.key = type >= 16 && type <= 21;
    }
    return kind;
}

// Access units in stream order; a key unit without parameter sets gets the last ones seen.
std::vector<MediaFrame> AccessUnits(VideoCodec codec, const std::string& stream)
{
    static const std::string kStartCode("\0\0\0\1", 4);
    std::vector<MediaFrame> units;
    std::string parameterSets;
    std::string pendingSets;  // parameter sets of the unit being built
    const int32_t keyType = codec == VideoCodec::H264 ? 0 : 40;
    MediaFrame unit;
    bool unitHasPicture = false;
    bool unitHasSets = false;
    // Without a picture nothing is closed, so parameter sets and other leading units stay in the
    // unit and go out with the picture that follows them.
    const auto finish = [&] {
        if (!unitHasPicture)
            return;
        if (unit.type == keyType && !unitHasSets)
            unit.data.insert(0, parameterSets);
        units.push_back(std::move(unit));
        unit = MediaFrame();
        unitHasPicture = false;
        unitHasSets = false;
    };
    for (const Nal& nal : SplitNals(stream)) {
        const NalKind kind = Classify(codec, stream, nal);
        // A boundary counts only once the unit has a picture. Further slices of the same picture
        // have their first-slice bit clear and are appended to it.
        if (unitHasPicture && (kind.startsUnit || kind.firstSlice))
            finish();
        const std::string bytes = kStartCode + stream.substr(nal.begin, nal.end - nal.begin);
        if (kind.parameterSet) {
            // The first set of a unit starts a fresh collection and the later ones add to it, so
            // SPS and PPS arriving together are remembered together and replace the earlier sets.
            if (!unitHasSets)
                pendingSets.clear();
            pendingSets += bytes;
            parameterSets = pendingSets;
            unitHasSets = true;
        }
        if (kind.vcl) {
            if (!unitHasPicture)
                unit.type = keyType + 1;
            if (kind.key)
                unit.type = keyType;
            unitHasPicture = true;
        }
        unit.data += bytes;
    }
    // No later unit follows to close the last picture, so it is closed here.
    finish();
    return units;
}

// AAC frames of an ADTS stream with their sample rate.
struct AdtsFrame {
    std::string data;
    int sampleRate = 0;
};

// Stops at the first header that does not check out or at a frame cut off by the end, and returns
// the frames found until then.
std::vector<AdtsFrame> AdtsFrames(const std::string& stream)
{
    static const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};
    std::vector<AdtsFrame> frames;
    std::size_t i = 0;
    while (i + 7 <= stream.size()) {
        const auto b = [&](std::size_t k) { return static_cast<uint8_t>(stream[i + k]); };
        if (b(0) != 0xFF || (b(1) & 0xF0) != 0xF0)
            break;
        const int rateIndex = (b(2) >> 2) & 0x0F;
        // The 13-bit length counts the header too: low bits 0 in byte 3, 0x2E in byte 4 and 0x1F
        // in byte 5 give 368. A length under 7 must be refused, as 0 would keep the loop in place.
        const std::size_t length = ((b(3) & 0x03) << 11) | (b(4) << 3) | (b(5) >> 5);
        if (length < 7 || i + length > stream.size() || rateIndex >= 12)
            break;
        frames.push_back({stream.substr(i, length), kRates[rateIndex]});
        i += length;
    }
    return frames;
}

std::string CodecName(VideoCodec codec)
{
    return codec == VideoCodec::H264 ? "libx264" : "libx265";
}

}  // namespace

bool RunProgram(const std::vector<std::string>& argv)
{
    // The pointers refer to the strings in argv, which must stay unchanged until the spawn; the
    // list has to end with a null pointer.
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    // A signal may interrupt the wait, which is then repeated. A program ended by a signal counts
    // as failed, like one with a nonzero exit code.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<LiveMedia> LiveMedia::Load(VideoCodec codec, const std::string& videoPath, int32_t width,
                                         int32_t height, int32_t frameRate, const std::string& audioPath)
{
    const auto video = ReadWholeFile(videoPath);
    if (!video || frameRate <= 0)
        return std::nullopt;
    LiveMedia media;
    media.codec = codec;
    media.width = width;
    media.height = height;
    media.frameRate = frameRate;
    std::vector<MediaFrame> units = AccessUnits(codec, *video);
    if (units.empty())
        return std::nullopt;
    // Multiplying before dividing keeps rounding from adding up: at 30 frames a second the offsets
    // are 0, 33, 66, 100.
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i].offsetMs = static_cast<int64_t>(i) * 1000 / frameRate;
    media.loopMs = static_cast<int64_t>(units.size()) * 1000 / frameRate;
    media.frames = std::move(units);

    if (!audioPath.empty()) {
        const auto audio = ReadWholeFile(audioPath);
        if (!audio)
            return std::nullopt;
        int64_t samples = 0;
        for (auto& frame : AdtsFrames(*audio)) {
            const int64_t offset = samples * 1000 / frame.sampleRate;
            // An AAC frame holds 1024 samples, 64 ms at 16000 Hz. A loop of 4000 ms takes 63 of
            // them, the last at 3968; the next would start at 4032 and is left out.
            samples += 1024;
            if (offset >= media.loopMs)
                break;
            MediaFrame sound;
            sound.type = 24;
            sound.offsetMs = offset;
            sound.rateSelector = frame.sampleRate == 32000 ? 1 : 0;
            sound.data = std::move(frame.data);
            media.frames.push_back(std::move(sound));
        }
        // The sort must be stable: video was added first and so stays ahead of sound at the same
        // offset.
        std::stable_sort(media.frames.begin(), media.frames.end(),
                         [](const MediaFrame& a, const MediaFrame& b) { return a.offsetMs < b.offsetMs; });
    }
    return media;
}

std::string LiveMedia::MakeVideo(const Recipe& recipe, const std::string& folder)
{
    const std::string size = std::to_string(recipe.width) + "x" + std::to_string(recipe.height);
    // Recipes that differ only in rate, length or key interval share one path in a folder, and -y
    // lets the later one overwrite it.
    const std::string path = folder + "/live-" + size + (recipe.fisheye ? "-fisheye" : "") + (recipe.codec == VideoCodec::H264 ? ".h264" : ".h265");
    const std::string key = std::to_string(recipe.keyInterval);
    // B-frames are turned off so that pictures are stored in the order they are shown, which the
    // index-based times in Load rely on.
    std::vector<std::string> argv{"ffmpeg", "-hide_banner", "-nostdin", "-y", "-v", "error", "-f", "lavfi",
                                  "-i", "testsrc2=size=" + size + ":rate=" + std::to_string(recipe.frameRate),
                                  "-t", std::to_string(recipe.seconds), "-pix_fmt", "yuv420p",
                                  "-c:v", CodecName(recipe.codec), "-preset", "ultrafast", "-g", key, "-bf", "0"};
    // The fisheye is drawn as a square and padded to full width: at 640x360 a 360-pixel square
    // gets 140 pixels on each side.
    if (recipe.fisheye) {
        const std::string side = std::to_string(recipe.height);
        argv.insert(argv.end(), {"-vf", "v360=e:fisheye:w=" + side + ":h=" + side + ",pad=" + std::to_string(recipe.width)
                                            + ":" + side + ":(ow-iw)/2:0"});
    }
    if (recipe.codec == VideoCodec::H265)
        argv.insert(argv.end(), {"-x265-params", "log-level=error:keyint=" + key + ":bframes=0"});
    argv.insert(argv.end(), {"-f", recipe.codec == VideoCodec::H264 ? "h264" : "hevc", path});
    return RunProgram(argv) ? path : std::string();
}

std::string LiveMedia::MakeAudio(int32_t seconds, const std::string& folder)
{
    const std::string path = folder + "/live-audio.aac";
    const bool made = RunProgram({"ffmpeg", "-hide_banner", "-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i",
                                  "sine=frequency=440:sample_rate=16000", "-t", std::to_string(seconds), "-ac", "1",
                                  "-c:a", "aac", "-b:a", "32k", "-f", "adts", path});
    return made ? path : std::string();
}

std::optional<LiveMedia> LiveMedia::Generate(const Recipe& recipe, const std::string& folder)
{
    const std::string video = MakeVideo(recipe, folder);
    const std::string audio = recipe.audio ? MakeAudio(recipe.seconds, folder) : std::string();
    // An empty audio path is a failure only when the recipe asked for sound; otherwise Load takes
    // it as video only.
    if (video.empty() || (recipe.audio && audio.empty()))
        return std::nullopt;
    return Load(recipe.codec, video, recipe.width, recipe.height, recipe.frameRate, audio);
}

}  // namespace Fakes
