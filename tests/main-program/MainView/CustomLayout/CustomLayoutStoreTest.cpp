// The stored list of one account in an INI settings file.
#include "CustomLayoutStore.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test builds its own fixture, so the INI file does not exist yet when a test starts, and the
// temporary directory goes away together with the fixture.
class CustomLayoutStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("Vyr.ini");
    }

    // Gives a separate settings object on the same path with every call; the explicit INI format
    // keeps the test away from the platform's native settings.
    std::unique_ptr<QSettings> Open() const { return std::make_unique<QSettings>(path, QSettings::IniFormat); }

    QTemporaryDir dir;
    QString path;
};

QVariantMap Named(const QString& name)
{
    return QVariantMap{{"name", name}, {"spec", 3}, {"locationData", QVariantList{}}};
}

}  // namespace

TEST_F(CustomLayoutStoreTest, KeyIsPerAccountInDecimal)
{
    EXPECT_EQ(CustomLayoutStore::Key(0), "customLayout/0");
    EXPECT_EQ(CustomLayoutStore::Key(4096), "customLayout/4096");
}

TEST_F(CustomLayoutStoreTest, MissingOrOtherValuesReadAsAnEmptyList)
{
    auto settings = Open();
    EXPECT_TRUE(CustomLayoutStore::Read(*settings, 7).isEmpty());
    // A text, a number and a single map replace each other under the same key. None of them is a
    // list, so none may be wrapped into a one-element list or passed on.
    for (const QVariant& other : {QVariant("text"), QVariant(3), QVariant(QVariantMap{{"name", "x"}})}) {
        settings->setValue("customLayout/7", other);
        EXPECT_TRUE(CustomLayoutStore::Read(*settings, 7).isEmpty()) << other.toString().toStdString();
    }
}

TEST_F(CustomLayoutStoreTest, WrittenListReachesTheFileAtOnceAndKeepsOtherAccounts)
{
    auto writer = Open();
    CustomLayoutStore::Write(*writer, 1, {Named("a")});
    CustomLayoutStore::Write(*writer, 2, {Named("b"), Named("c")});
    // Another object on the same file, as another program would open it.
    QSettings reader(path, QSettings::IniFormat);
    EXPECT_EQ(CustomLayoutStore::Read(reader, 1), QVariantList{Named("a")});
    EXPECT_EQ(CustomLayoutStore::Read(reader, 2).size(), 2);
    EXPECT_TRUE(CustomLayoutStore::Read(reader, 0).isEmpty());
}

TEST_F(CustomLayoutStoreTest, NamesAndTheFirstMatch)
{
    // Entry 1 has no name and entry 4 is no map, yet both keep their place in the count, so "b" is
    // found at 2. The second "a" at 3 is not reported, because the search stops at 0.
    const QVariantList layouts{Named("a"), QVariantMap{{"spec", 4}}, Named("b"), Named("a"), QVariant(5)};
    EXPECT_EQ(CustomLayoutStore::IndexOf(layouts, "a"), 0);
    EXPECT_EQ(CustomLayoutStore::IndexOf(layouts, "b"), 2);
    EXPECT_EQ(CustomLayoutStore::IndexOf(layouts, "A"), -1) << "names compare case-sensitively";
    EXPECT_EQ(CustomLayoutStore::IndexOf(layouts, "zz"), -1);
    EXPECT_EQ(CustomLayoutStore::NameOf(layouts.at(1)), "");
    EXPECT_EQ(CustomLayoutStore::NameOf(layouts.at(4)), "");
}
