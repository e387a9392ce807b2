#pragma once

#include <QString>
#include <QVariant>

class QSettings;

// The custom layouts of one account in the settings store: one list under "customLayout/<user id>"
// (0 without account), one map per layout in the order of creation. Elements are handed on as
// stored; CustomLayout reads one. The thread that owns the QSettings object.
class CustomLayoutStore
{
public:
    // The list window offers no "add" from this many layouts on.
    static constexpr int kMaxLayouts = 5;

    static QString Key(int userId);
    // A missing value, or one that is not a list, is an empty list.
    static QVariantList Read(const QSettings& settings, int userId);
    // Writes the list and hands it to the file at once, so that other programs see it too.
    static void Write(QSettings& settings, int userId, const QVariantList& layouts);

    // The "name" of one element; empty when there is none.
    static QString NameOf(const QVariant& element);
    // The position of the first element with exactly this name, or -1.
    static int IndexOf(const QVariantList& layouts, const QString& name);
};
