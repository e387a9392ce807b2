/*
 * Checks the file name stems, without extension, that DownloadName gives to downloads. One table
 * drives CardBase with a protocol number, a day and a VideoInfo, the other drives PlainBase with a
 * bare name. Recording fixes the start at 08:15:00, so the stamps expected from CardBase differ
 * only through the other fields.
 */
#include "DownloadName.h"

#include <gtest/gtest.h>

using YK::Protocol::Device::TFCard::VideoInfo;

namespace {
VideoInfo Recording(int fileId, uint8_t fileType, const std::string& fileName = {})
{
    VideoInfo info;
    info.fileId = fileId;
    info.fileType = fileType;
    info.startHour = 8;
    info.startMinute = 15;
    info.startSecond = 0;
    info.fileName = fileName;
    return info;
}
}  // namespace

TEST(DownloadName, CardBaseFollowsTheProtocolGeneration)
{
    const QDate day(2020, 3, 22);
    struct Case {
        int protocol;
        VideoInfo info;
        const char* base;
    };
    // Protocol 3 ignores the name and builds id, start time and a letter: types 3 and 2 give A,
    // type 1 gives S. Lower protocols use the recording's own name if something is left of it:
    // "a/b:c.h264" loses its folder and extension, then the colon becomes "_", giving "b_c".
    const Case cases[] = {
        {3, Recording(7, 3), "Rec7_20200322081500_A_1"},
        {3, Recording(7, 2), "Rec7_20200322081500_A_1"},
        {3, Recording(7, 1), "Rec7_20200322081500_S_1"},
        {2, Recording(7, 0, "rec0815.h264"), "rec0815"},
        {2, Recording(7, 0, "../../x.h264"), "x"},
        {2, Recording(7, 0, "a/b:c.h264"), "b_c"},
        {2, Recording(7, 0, "20200322081500.h264"), "Rec20200322081500"},
        {2, Recording(7, 0, ""), "Rec7_20200322081500"},
        {2, Recording(7, 0, "..\\..\\"), "Rec7_20200322081500"},
        {1, Recording(9, 0, ".."), "Rec9_20200322081500"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadName::CardBase(c.protocol, day, c.info), QString::fromLatin1(c.base))
            << c.info.fileName;
}

TEST(DownloadName, PlainBaseKeepsOrdinaryNamesAndBreaksNoFolder)
{
    struct Case {
        QString name;
        QString base;
    };
    // Trimming comes before the digit check, so " 0815.h264" still gains "Rec". The prefix counts
    // towards kMaxBaseLength, hence 150 sevens keep only kMaxBaseLength - 3 of them. An empty
    // result is passed on, with no substitute name.
    const Case cases[] = {
        {QStringLiteral("Garden camera 2020"), QStringLiteral("Garden camera 2020")},
        {QStringLiteral("门口录像.mp4"), QStringLiteral("门口录像")},
        {QStringLiteral("C:\\videos\\clip.h264"), QStringLiteral("clip")},
        {QStringLiteral("a*b?c\"d<e>f|g"), QStringLiteral("a_b_c_d_e_f_g")},
        {QStringLiteral("tab\there\nnew\x01"), QStringLiteral("tab_here_new_")},
        {QStringLiteral("  spaced  .h264"), QStringLiteral("spaced")},
        {QStringLiteral("/"), QString()},
        {QStringLiteral(" "), QString()},
        {QString(150, QLatin1Char('n')), QString(DownloadName::kMaxBaseLength, QLatin1Char('n'))},
        // Named like a live recording (a camera's cloud file): kept apart from them.
        {QStringLiteral("31337_2026-01-01_10-00-00.mp4"), QStringLiteral("Rec31337_2026-01-01_10-00-00")},
        {QStringLiteral(" 0815.h264"), QStringLiteral("Rec0815")},
        {QString(150, QLatin1Char('7')), QStringLiteral("Rec") + QString(DownloadName::kMaxBaseLength - 3, QLatin1Char('7'))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadName::PlainBase(c.name), c.base) << c.name.toStdString();
}
