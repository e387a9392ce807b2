// Prints one value of an INI settings file as compact JSON, read with QSettings alone:
//   layout-store-dump <file> <key>
// Map keys come in the order name, x, y, side, locationData, then any others alphabetically.
// The custom layout tests read what the editor stored with it, apart from the code under test.
#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <cstdio>

namespace {

QString Quote(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == '"' || c == '\\')
            out += '\\' + QString(c);
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
        else
            out += c;
    }
    return out + '"';
}

QString Json(const QVariant& value);

QString JsonMap(const QVariantMap& map)
{
    static const QStringList kFirst{"name", "x", "y", "spec", "locationData"};
    QStringList keys;
    for (const QString& key : kFirst) {
        if (map.contains(key))
            keys << key;
    }
    for (const QString& key : map.keys()) {
        if (!kFirst.contains(key))
            keys << key;
    }
    QStringList members;
    for (const QString& key : keys)
        members << Quote(key) + ':' + Json(map.value(key));
    return '{' + members.join(',') + '}';
}

QString Json(const QVariant& value)
{
    switch (value.type()) {
    case QVariant::Invalid:
        return QStringLiteral("null");
    case QVariant::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QVariant::Double:
        return value.toString();
    case QVariant::String:
        return Quote(value.toString());
    case QVariant::List:
    case QVariant::StringList: {
        QStringList items;
        for (const QVariant& item : value.toList())
            items << Json(item);
        return '[' + items.join(',') + ']';
    }
    case QVariant::Map:
        return JsonMap(value.toMap());
    default:
        return Quote(QStringLiteral("<%1>").arg(QString::fromLatin1(value.typeName())));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: layout-store-dump <file> <key>\n");
        return 2;
    }
    const QSettings settings(args.at(1), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    std::printf("%s\n", Json(settings.value(args.at(2))).toUtf8().constData());
    return 0;
}
