/*
 * Gives the layout tests access to the user's settings file without going through the code under
 * test. Layouts and blocks are plain variant maps, stored as a list under one key per user, and
 * can be read back in-process, as raw bytes or through a separate reader program. These ways must
 * agree on scope and names, or they would look at different files.
 */
#include "LayoutStoreFixture.h"

#include <QFile>
#include <QProcess>
#include <QSettings>

namespace CustomWidgetTest {

QVariantMap LayoutStoreFixture::Layout(const QString& name, int side, const QVariantList& locations)
{
    return QVariantMap{{"name", name}, {"spec", side}, {"locationData", locations}};
}

QVariantMap LayoutStoreFixture::Block(int x, int y, int side)
{
    return QVariantMap{{"x", x}, {"y", y}, {"spec", side}};
}

QString LayoutStoreFixture::IniPath() const
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Quintavo", "Vyr").fileName();
}

QByteArray LayoutStoreFixture::IniBytes() const
{
    QFile file(IniPath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void LayoutStoreFixture::StoreLayouts(int userId, const QVariantList& layouts)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quintavo", "Vyr");
    settings.setValue(QString("customLayout/%1").arg(userId), layouts);
    // Writes the file now; IniBytes and Dump open it on their own and would otherwise find the old
    // content.
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
}

QVariantList LayoutStoreFixture::StoredLayouts(int userId) const
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quintavo", "Vyr");
    return settings.value(QString("customLayout/%1").arg(userId)).toList();
}

QString LayoutStoreFixture::Dump(int userId) const
{
    QProcess reader;
    reader.start(LAYOUT_STORE_DUMP, {IniPath(), QString("customLayout/%1").arg(userId)});
    if (!reader.waitForFinished(20000) || reader.exitCode() != 0) {
        ADD_FAILURE() << "layout-store-dump: " << reader.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

}  // namespace CustomWidgetTest
