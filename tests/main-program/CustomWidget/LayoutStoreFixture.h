#pragma once
// The custom layout tests' settings store: layouts written and read with QSettings directly, the
// INI file's bytes, and the file as the separate reader program prints it.
#include "CustomWidgetFixture.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace CustomWidgetTest {

class LayoutStoreFixture : public SettingsFixture
{
protected:
    static QVariantMap Layout(const QString& name, int side, const QVariantList& locations = {});
    static QVariantMap Block(int x, int y, int side);

    // The user-scope INI file of the program.
    QString IniPath() const;
    QByteArray IniBytes() const;
    void StoreLayouts(int userId, const QVariantList& layouts);
    QVariantList StoredLayouts(int userId) const;
    // "customLayout/<userId>" as compact JSON, printed by layout-store-dump.
    QString Dump(int userId) const;
};

}  // namespace CustomWidgetTest
