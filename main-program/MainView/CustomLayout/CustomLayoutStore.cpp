/*
 * Keeps one account's layouts as a single settings value, so changing one of them means reading
 * the list, altering it and writing the whole list back. An element that is no map counts as
 * having an empty name, so a search for an empty name can find it.
 */
#include "CustomLayoutStore.h"

#include <QSettings>
#include <QtDebug>

QString CustomLayoutStore::Key(int userId)
{
    return QStringLiteral("customLayout/%1").arg(userId);
}

QVariantList CustomLayoutStore::Read(const QSettings& settings, int userId)
{
    const QVariant value = settings.value(Key(userId));
    if (value.type() != QVariant::List)
        return {};
    return value.toList();
}

void CustomLayoutStore::Write(QSettings& settings, int userId, const QVariantList& layouts)
{
    settings.setValue(Key(userId), layouts);
    settings.sync();
    // Checked after sync(), because setValue() alone may not have touched the file yet.
    if (settings.status() != QSettings::NoError)
        qWarning() << "custom layouts could not be written to" << settings.fileName();
}

QString CustomLayoutStore::NameOf(const QVariant& element)
{
    return element.toMap().value(QStringLiteral("name")).toString();
}

int CustomLayoutStore::IndexOf(const QVariantList& layouts, const QString& name)
{
    for (int i = 0; i < layouts.size(); ++i) {
        if (NameOf(layouts.at(i)) == name)
            return i;
    }
    return -1;
}
