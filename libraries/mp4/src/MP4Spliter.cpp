/*
 * Opens an MP4 file and hands out its video samples one at a time as Annex B data, the form in
 * which NAL units stand behind start codes. MP4Spliter_p holds the open file, the box tree and the
 * chosen tracks; MP4Spliter wraps it and turns exceptions from Open and ReadFrame into a false
 * result. Open has to succeed first: it parses the tree, picks the tracks and prepares the
 * parameter sets. ReadFrame then looks a sample up by index, seeks to it in the still open file
 * and converts it.
 */
#include "mp4/MP4Spliter.h"

#include "mp4/XMp4BoxItem.h"
#include "mp4/XMp4TrackBase.h"

#include "Mp4Log.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace YK::Utility {

namespace {

const std::vector<char> kStartCode{0, 0, 0, 1};

std::vector<char> WithStartCode(const std::vector<uint8_t>& unit)
{
    std::vector<char> out = kStartCode;
    out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// The sample's NAL units each behind a start code, when its 4-byte lengths frame it exactly;
// otherwise the start code stands in for the first length only.
void AppendAnnexB(const std::vector<char>& sample, std::vector<char>& out)
{
    // Each byte is widened before its shift, so a length with its top bit set stays positive and
    // the sums built on it do not wrap.
    auto lengthAt = [&sample](size_t at) {
        const auto* p = reinterpret_cast<const uint8_t*>(sample.data() + at);
        return uint64_t{p[0]} << 24 | uint64_t{p[1]} << 16 | uint64_t{p[2]} << 8 | p[3];
    };
    size_t at = 0;
    // Asking for four bytes first keeps the subtraction from going below zero. Ten bytes framed
    // with lengths 2 and 0 step from 0 to 6 to 10 and match the size; a first length of 20 stops
    // at 0 and takes the branch below.
    while (at + 4 <= sample.size() && lengthAt(at) <= sample.size() - at - 4)
        at += 4 + lengthAt(at);
    if (at != sample.size()) {
        out.insert(out.end(), kStartCode.begin(), kStartCode.end());
        // Needs a sample of at least four bytes, which ReadFrame checks before it calls.
        out.insert(out.end(), sample.begin() + 4, sample.end());
        return;
    }
    for (at = 0; at < sample.size(); at += 4 + lengthAt(at)) {
        out.insert(out.end(), kStartCode.begin(), kStartCode.end());
        out.insert(out.end(), sample.begin() + at + 4, sample.begin() + at + 4 + lengthAt(at));
    }
}

// The file's name without its folders: log lines carry no more of a user's path.
std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int32_t LittleEndian32(const uint8_t* p)
{
    // Joined as unsigned values so that the top byte may set the sign bit: FE FF FF FF gives -2.
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

// Milliseconds of a time in a time scale, without overflowing the product.
int64_t Milliseconds(uint64_t time, uint32_t scale)
{
    if (scale == 0)
        return 0;
    // Whole seconds and the remainder are converted apart. At scale 90000 a time of 100000 gives 1
    // * 1000 plus 10000 * 1000 / 90000 = 111, so 1111; fractions are cut off.
    return static_cast<int64_t>(time / scale * 1000 + time % scale * 1000 / scale);
}

}  // namespace

class MP4Spliter_p {
public:
    bool Open(const std::string& path);
    bool ReadFrame(unsigned index, MP4Spliter::FrameData* out) const;
    // Lets the file, its tree and its tracks go; the panorama values stay.
    void Clear();

    std::shared_ptr<std::FILE> file;
    XMp4BoxItem root;
    std::vector<std::shared_ptr<XMp4TrackBase>> tracks;
    // The tracks hold the one copy of their sample lists.
    std::shared_ptr<XMp4H26xTrack> videoTrack;
    bool h265 = false;
    std::vector<char> startCode = kStartCode;
    std::vector<char> vps;  // each behind the start code
    std::vector<char> sps;
    std::vector<char> pps;
    std::shared_ptr<XMp4TrackBase> audioTrack;
    int32_t installMode = 0;
    int32_t panoX = 0;
    int32_t panoY = 0;
    int32_t panoR = 0;
    int64_t panoTime = 0;

private:
    bool Refuse(const std::string& path, const char* why);
    void TakePanorama();
};

void MP4Spliter_p::Clear()
{
    file.reset();
    root.ParseBuffer(nullptr, 0);
    tracks.clear();
    videoTrack.reset();
    audioTrack.reset();
    vps.clear();
    sps.clear();
    pps.clear();
}

// Returns false in every case, so that Open can log, clean up and leave in one statement.
bool MP4Spliter_p::Refuse(const std::string& path, const char* why)
{
    Mp4::Log::Line("MP4Spliter: {}: {}", FileName(path), why);
    Clear();
    return false;
}

// Starts from an emptied state, so after a refusal nothing of the previous or the half-read file
// remains except the panorama values.
bool MP4Spliter_p::Open(const std::string& path)
{
    Clear();

    std::FILE* opened = std::fopen(path.c_str(), "rb");
    if (!opened)
        return Refuse(path, "cannot be opened");
    // From here the shared pointer owns the file, and resetting it in Clear closes it.
    file.reset(opened, std::fclose);
    off_t length = -1;
    if (fseeko(opened, 0, SEEK_END) == 0)
        length = ftello(opened);
    if (length < 0)
        return Refuse(path, "has no length");
    if (!root.ParseFile(opened, static_cast<uint64_t>(length)))
        return Refuse(path, "cannot be read");

    const XMp4BoxItem* moov = root.Find("moov");
    if (!moov)
        return Refuse(path, "has no movie box");
    if (!XMp4TrackBase::BuildTracks(*moov, static_cast<uint64_t>(length), tracks))
        return Refuse(path, "has no tracks");
    // The first track of each kind wins. The cast is unchecked and relies on BuildTracks having
    // made an XMp4H26xTrack for the handler type "vide".
    for (const auto& track : tracks) {
        if (!videoTrack && track->handlerType == "vide")
            videoTrack = std::static_pointer_cast<XMp4H26xTrack>(track);
        else if (!audioTrack && track->handlerType == "soun")
            audioTrack = track;
    }
    if (!videoTrack)
        return Refuse(path, "has no video track");
    // A video track without samples is accepted as long as the audio track has some; GetFrameCount
    // is then 0.
    if (videoTrack->samples.empty() && (!audioTrack || audioTrack->samples.empty()))
        return Refuse(path, "has no samples");
    h265 = videoTrack->codecName == "h265";
    // Only H.265 has a VPS, so H.264 needs just the other two. Of each kind only the first set is
    // kept for ReadFrame.
    if ((h265 && videoTrack->vps.empty()) || videoTrack->sps.empty() || videoTrack->pps.empty())
        return Refuse(path, "lacks the video parameter sets");
    if (h265)
        vps = WithStartCode(videoTrack->vps.front());
    sps = WithStartCode(videoTrack->sps.front());
    pps = WithStartCode(videoTrack->pps.front());
    TakePanorama();
    Mp4::Log::Line("MP4Spliter: {}: {}, {} video and {} audio samples", FileName(path), videoTrack->codecName,
                   videoTrack->samples.size(), audioTrack ? audioTrack->samples.size() : 0);
    return true;
}

void MP4Spliter_p::TakePanorama()
{
    const XMp4BoxItem* item = root.Find(XMp4CusBox::kPanoramaType);
    const auto* box = item ? item->BoxAs<XMp4CusBox>() : nullptr;
    // The fields take four times 4 bytes and one time of 8 bytes, 24 in all. Without such a box
    // the values of an earlier file stay.
    if (!box || box->payload.size() < 24)
        return;
    const uint8_t* p = box->payload.data();
    installMode = LittleEndian32(p);
    panoX = LittleEndian32(p + 4);
    panoY = LittleEndian32(p + 8);
    panoR = LittleEndian32(p + 12);
    // The low half passes through uint32_t first; sign extension of a set top bit would otherwise
    // fill the high half with ones.
    panoTime = static_cast<int64_t>(static_cast<uint32_t>(LittleEndian32(p + 16))
                                    | uint64_t{static_cast<uint32_t>(LittleEndian32(p + 20))} << 32);
}

bool MP4Spliter_p::ReadFrame(unsigned index, MP4Spliter::FrameData* out) const
{
    if (!videoTrack || !file || !out || index >= videoTrack->samples.size())
        return false;
    const XMp4SampleEntry& sample = videoTrack->samples[index];
    if (sample.size < 4)
        return false;
    std::vector<char> bytes(sample.size);
    // Moves the position of the one shared file even though the method is const, so calls on the
    // same object must not overlap.
    if (fseeko(file.get(), static_cast<off_t>(sample.offset), SEEK_SET) != 0
        || std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return false;

    // Gives 1 for an H.264 sync sample, 2 for another H.264 sample, 3 and 4 likewise for H.265.
    // The failed checks above return before anything in out is touched.
    out->type = (h265 ? 3 : 1) + (sample.sync ? 0 : 1);
    out->time = Milliseconds(sample.decodingTime, videoTrack->timeScale);
    out->width = static_cast<int32_t>(videoTrack->width);
    out->height = static_cast<int32_t>(videoTrack->height);
    out->data.clear();
    // A decoder can start at a sync sample only if it has the parameter sets, so they go in front.
    // For H.264 vps is empty and adds nothing.
    if (sample.sync) {
        out->data.insert(out->data.end(), vps.begin(), vps.end());
        out->data.insert(out->data.end(), sps.begin(), sps.end());
        out->data.insert(out->data.end(), pps.begin(), pps.end());
    }
    AppendAnnexB(bytes, out->data);
    return true;
}

MP4Spliter::MP4Spliter() : d(std::make_shared<MP4Spliter_p>()) {}

MP4Spliter::~MP4Spliter() = default;

bool MP4Spliter::Open(const std::string& path)
{
    try {
        return d->Open(path);
    } catch (const std::exception& error) {
        Mp4::Log::Line("MP4Spliter: {}: {}", FileName(path), error.what());
        // An exception skips Refuse, so the half-built state has to be dropped here.
        d->Clear();
        return false;
    }
}

int MP4Spliter::GetInstallMode() const
{
    return d->installMode;
}

int MP4Spliter::GetPanoX() const
{
    return d->panoX;
}

int MP4Spliter::GetPanoY() const
{
    return d->panoY;
}

int MP4Spliter::GetPanoR() const
{
    return d->panoR;
}

int64_t MP4Spliter::GetPanoTime() const
{
    return d->panoTime;
}

// Gives the start time of the last frame in milliseconds, without that frame's own length: frames
// at 0, 40 and 80 give 80. It reads the whole last sample to learn this, and yields 0 when there
// is none or the read fails.
int64_t MP4Spliter::GetDuration() const
{
    FrameData last;
    return GetFrameCount() > 0 && ReadFrame(GetFrameCount() - 1, &last) ? last.time : 0;
}

unsigned MP4Spliter::GetFrameCount() const
{
    return d->videoTrack ? static_cast<unsigned>(d->videoTrack->samples.size()) : 0;
}

bool MP4Spliter::ReadFrame(unsigned index, FrameData* out) const
{
    try {
        return d->ReadFrame(index, out);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace YK::Utility
