#pragma once
// Helpers of the common-widget tests: a temporary settings store, a log of signals in the order
// they came, and clicks on buttons found by their captions.
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWidget>

#include <gtest/gtest.h>

class QAbstractButton;
class QFont;

namespace CustomWidgetTest {

// Points the user-scope INI store at a fresh folder for the test's life.
class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "AppLanguage/language"; a negative value removes the key.
    void SetLanguage(int language);

private:
    QTemporaryDir m_home;
};

// A shown 400 x 300 top-level widget for the widgets under test to live in.
class ShownParentFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    QWidget parent;
};

// A settings store with the compiled English translation installed for the test's life.
class EnglishFixture : public SettingsFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

private:
    QTranslator m_translator;
};

// Whether the text holds a Chinese character or full-width punctuation.
bool HasHan(const QString& text);

// Every text a user can read on the widget: labels, captions, input placeholders and the window
// title.
QStringList VisibleTexts(QWidget& widget);

// The names of the watched signals, in the order they were emitted.
class SignalLog : public QObject
{
    Q_OBJECT

public:
    // Watches every signal that the object's own class declares, and the named inherited ones
    // (normalised signatures such as "closed()").
    void Watch(QObject* object, const QList<QByteArray>& inherited = {});

    QStringList names;
    // For a widget sender: whether it was visible when each signal came.
    QList<bool> shown;

private slots:
    void Record();
};

// The one text or icon-and-text button of the widget with this caption; fails the test when there is none or several.
QAbstractButton* ButtonWithText(QWidget& widget, const QString& caption);

// The bounding size Qt gives the text in this font and alignment, drawn as one line.
QSize TextBounds(const QFont& font, const QString& text, int flags);

// A left click in the middle of the widget.
void Click(QWidget* widget);

}  // namespace CustomWidgetTest
