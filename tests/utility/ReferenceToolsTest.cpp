// Our cipher, codec and digest against the openssl command and Python's standard library
// on random inputs around the block boundaries.
#include "utility/Base64.h"
#include "utility/MD5.h"
#include "utility/TinyAes128.h"

#include "HexText.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>

using namespace YK::Utility;

namespace {

// Runs program with stdin; fails the test when it cannot run or exits non-zero.
std::string RunTool(const QString& program, const QStringList& args, const std::string& input)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return {};
    }
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    process.waitForFinished(30000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QByteArray out = process.readAllStandardOutput();
    return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

std::vector<std::string> RandomInputs()
{
    std::mt19937 random(20240611);
    std::vector<std::string> inputs;
    for (std::size_t length : {0, 1, 2, 3, 15, 16, 17, 31, 55, 56, 57, 63, 64, 65, 119, 120, 1000, 4103}) {
        std::string bytes(length, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() & 0xFF);
        inputs.push_back(bytes);
    }
    return inputs;
}

}  // namespace

TEST(ReferenceTools, DigestAndBase64MatchPython)
{
    // One line per input: hex in; hex MD5 and Base64 out.
    static const char kScript[] =
        "import sys, hashlib, base64\n"
        "for line in sys.stdin.read().split('\\n'):\n"
        "    if line == '.': break\n"
        "    data = bytes.fromhex(line)\n"
        "    print(hashlib.md5(data).hexdigest(), base64.b64encode(data).decode())\n";
    const auto inputs = RandomInputs();
    std::string request;
    for (const auto& input : inputs)
        request += ToHex(input) + "\n";
    request += ".\n";
    const std::string reply = RunTool("python3", {"-c", kScript}, request);

    std::string expected;
    for (const auto& input : inputs) {
        const std::string text = Base64::Encoder(input).Result();
        expected += MD5(input).ToString(false) + " " + text + "\n";
        EXPECT_EQ(Base64::Decoder(text).Result(), std::make_pair(input, true)) << input.size();
    }
    EXPECT_EQ(reply, expected);
}

TEST(ReferenceTools, CipherMatchesOpenssl)
{
    std::mt19937 random(7);
    std::string key(16, '\0'), iv(16, '\0');
    for (char& c : key)
        c = static_cast<char>(random() & 0xFF);
    for (char& c : iv)
        c = static_cast<char>(random() & 0xFF);
    const QString keyHex = QString::fromStdString(ToHex(key));
    const QString ivHex = QString::fromStdString(ToHex(iv));

    for (const auto& input : RandomInputs()) {
        // openssl pads PKCS#7 including a whole block for aligned input: our (true, true) form.
        const std::string ecb = RunTool("openssl", {"enc", "-aes-128-ecb", "-K", keyHex}, input);
        const std::string cbc = RunTool("openssl", {"enc", "-aes-128-cbc", "-K", keyHex, "-iv", ivHex}, input);

        TinyAes128Enc ecbEnc(key, true, true);
        TinyAes128Enc cbcEnc(key, true, true);
        cbcEnc.SetIV(iv);
        std::string ours;
        ecbEnc << input >> ours;
        EXPECT_EQ(ToHex(ours), ToHex(ecb)) << "ECB " << input.size();
        cbcEnc << input >> ours;
        EXPECT_EQ(ToHex(ours), ToHex(cbc)) << "CBC " << input.size();

        // And openssl's cipher text decrypts with ours to the input plus its padding.
        TinyAes128Dec dec(key);
        dec.SetIV(iv);
        std::string plain;
        ASSERT_TRUE(dec << cbc >> plain);
        EXPECT_EQ(plain.substr(0, input.size()), input);
        EXPECT_EQ(plain.size(), (input.size() / 16 + 1) * 16);
    }
}
