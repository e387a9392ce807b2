/*
 * Both readers run a short Python script in a child process and take its standard output as the
 * answer. They share the opening part, kReadKey, which loads the file and finds the option; each
 * appends its own ending, one writing the raw text, the other decoding it to JSON. Failure travels
 * back only as a non-zero exit code, which becomes nullopt.
 */
#include "IniReader.h"

#include <QJsonDocument>
#include <QProcess>

namespace {
// Finds the key's option ("Group/sub/name" is option "sub\\name" of section "Group") in p,
// or exits with 3.
const char* const kReadKey = R"(
import configparser, sys
p = configparser.RawConfigParser()
p.optionxform = str
p.read(sys.argv[1], encoding='utf-8')
section, _, name = sys.argv[2].partition('/')
name = name.replace('/', '\\')
if not p.has_option(section, name):
    sys.exit(3)
)";
}  // namespace

std::optional<QString> ReadIniWithPython(const QString& file, const QString& key)
{
    // sys.stdout.write adds no line break, so the output is exactly the value.
    static const QString script = QLatin1String(kReadKey) + QStringLiteral("sys.stdout.write(p.get(section, name))\n");
    QProcess python;
    // After -c the script sees file as sys.argv[1] and key as sys.argv[2]. No shell is involved,
    // so neither needs quoting.
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, key});
    // configparser skips a file it can't open, so a missing file ends in exit code 3 just like a
    // missing key.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return std::nullopt;
    // An empty value gives an empty string here, not nullopt.
    return QString::fromUtf8(python.readAllStandardOutput());
}

// The script first splits the text at commas outside quotes while undoing escapes: one, "two,
// three" gives the items one and two, three. Plain items stay strings, and empty or @Invalid()
// ones are dropped. For an @Variant(...) item the 9 leading characters and the closing bracket are
// cut off and the rest becomes bytes through Latin-1, which maps each character up to 255 to one
// byte. A decoded list is spread into the result by one level.
std::optional<QJsonArray> ReadIniVariantsWithPython(const QString& file, const QString& key)
{
    // Written from the store's text escapes and the binary stream's layout (the store writes
    // the oldest stream version: big-endian, a variant is its type number and then the value).
    static const QString script = QLatin1String(kReadKey) + QLatin1String(R"(
import json, struct
text = p.get(section, name)

def items(s):
    out, cur, quoted, i = [], [], False, 0
    simple = {'a': '\a', 'b': '\b', 'f': '\f', 'n': '\n', 'r': '\r', 't': '\t', 'v': '\v'}
    while i < len(s):
        c = s[i]
        if c == '"':
            quoted = not quoted
        elif c == '\\':
            i += 1
            e = s[i]
            if e == 'x' or e in '01234567':
                digits = '0123456789abcdefABCDEF' if e == 'x' else '01234567'
                j = i + 1 if e == 'x' else i
                k = j
                while k < len(s) and s[k] in digits:
                    k += 1
                cur.append(chr(int(s[j:k], 16 if e == 'x' else 8)))
                i = k
                continue
            cur.append(simple.get(e, e))
        elif c == ',' and not quoted:
            out.append(''.join(cur).strip())
            cur = []
        else:
            cur.append(c)
        i += 1
    out.append(''.join(cur).strip())
    return out

def read(b, o, f):
    return struct.unpack_from('>' + f, b, o)[0], o + struct.calcsize('>' + f)

def qstring(b, o):
    n, o = read(b, o, 'I')
    if n == 0xffffffff:
        return '', o
    return b[o:o + n].decode('utf-16-be'), o + n

def variant(b, o):
    t, o = read(b, o, 'I')
    if t == 1:
        v, o = read(b, o, 'b')
        return bool(v), o
    if t == 2:
        return read(b, o, 'i')
    if t == 3:
        return read(b, o, 'I')
    if t == 10:
        return qstring(b, o)
    if t == 12:
        n, o = read(b, o, 'I')
        if n == 0xffffffff:
            return '', o
        return b[o:o + n].decode('latin-1'), o + n
    if t in (8, 9):
        n, o = read(b, o, 'I')
        if t == 9:
            out = []
            for _ in range(n):
                v, o = variant(b, o)
                out.append(v)
            return out, o
        out = {}
        for _ in range(n):
            k, o = qstring(b, o)
            v, o = variant(b, o)
            out[k] = v
        return out, o
    raise ValueError('type %d' % t)

values = []
for item in items(text):
    if item == '@Invalid()' or item == '':
        continue
    if not item.startswith('@Variant(') or not item.endswith(')'):
        values.append(item)
        continue
    v, _ = variant(item[9:-1].encode('latin-1'), 0)
    values.extend(v if isinstance(v, list) else [v])
sys.stdout.write(json.dumps(values))
)");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, key});
    // A type number the script doesn't know raises ValueError, which makes Python exit with a
    // non-zero code.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(python.readAllStandardOutput());
    if (!doc.isArray())
        return std::nullopt;
    return doc.array();
}
