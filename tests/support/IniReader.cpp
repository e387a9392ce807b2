#include "IniReader.h"

#include <QProcess>

std::optional<QString> ReadIniWithPython(const QString& file, const QString& key)
{
    static const char* script = R"(
import configparser, sys
p = configparser.RawConfigParser()
p.optionxform = str
p.read(sys.argv[1], encoding='utf-8')
section, _, name = sys.argv[2].partition('/')
name = name.replace('/', '\\')
if not p.has_option(section, name):
    sys.exit(3)
sys.stdout.write(p.get(section, name))
)";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file, key});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(python.readAllStandardOutput());
}
