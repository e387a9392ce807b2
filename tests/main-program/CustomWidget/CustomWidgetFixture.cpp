/*
 * Keeps the tests' settings apart from the user's and gives them ways to press, read and record
 * widgets. The settings fixture redirects the INI path before a test body runs, so SetLanguage()
 * and any user-scope INI store opened later land in the temporary folder. SignalLog connects
 * signals found through the meta-object to one slot, which works out from the sender which signal
 * came. Watch() must therefore run before the action under test.
 */
#include "CustomWidgetFixture.h"

#include "widgets/ColorButton.h"
#include "widgets/Text.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPainter>
#include <QSettings>
#include <QTest>
#include <QWidget>

namespace CustomWidgetTest {

void SettingsFixture::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
}

void SettingsFixture::TearDown()
{
    // Qt has no way to read the earlier path back, so it is left pointing below the temporary
    // folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path() + "/unused");
}

void SettingsFixture::SetLanguage(int language)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quintavo", "Vyr");
    if (language < 0)
        settings.remove("AppLanguage/language");
    else
        settings.setValue("AppLanguage/language", language);
    // Writes the value out now, so a failed write shows in the status and widgets built next can
    // read it.
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
}

void ShownParentFixture::SetUp()
{
    parent.resize(400, 300);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
}

void EnglishFixture::SetUp()
{
    SettingsFixture::SetUp();
    ASSERT_TRUE(m_translator.load(":/Language/en.qm"));
    QCoreApplication::installTranslator(&m_translator);
}

void EnglishFixture::TearDown()
{
    // Undone in reverse order of SetUp().
    QCoreApplication::removeTranslator(&m_translator);
    SettingsFixture::TearDown();
}

bool HasHan(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // For example 录 (U+5F55) falls in the first range and the full-width ! (U+FF01) in the
        // second.
        if ((u >= 0x3000 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

QStringList VisibleTexts(QWidget& widget)
{
    QStringList texts{widget.windowTitle()};
    for (auto* text : widget.findChildren<QYkWidget::Text*>())
        texts << text->GetText();
    for (auto* button : widget.findChildren<QAbstractButton*>())
        texts << button->text();
    for (auto* input : widget.findChildren<QLineEdit*>())
        texts << input->placeholderText();
    return texts;
}

void SignalLog::Watch(QObject* object, const QList<QByteArray>& inherited)
{
    const QMetaObject* meta = object->metaObject();
    const QMetaMethod record = metaObject()->method(metaObject()->indexOfSlot("Record()"));
    // Starting at the class's own offset skips inherited signals, which is why those have to be
    // named.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            connect(object, meta->method(i), this, record);
    }
    for (const QByteArray& signature : inherited) {
        const int index = meta->indexOfSignal(signature.constData());
        ASSERT_GE(index, 0) << signature.constData();
        connect(object, meta->method(index), this, record);
    }
}

void SignalLog::Record()
{
    // Both sender calls work only inside a slot run by a direct connection. The index counts from
    // the sender's full method list, so inherited signals resolve too.
    names << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name());
    if (const auto* widget = qobject_cast<const QWidget*>(sender()))
        shown << widget->isVisible();
}

QAbstractButton* ButtonWithText(QWidget& widget, const QString& caption)
{
    QAbstractButton* found = nullptr;
    int count = 0;
    for (QAbstractButton* button : widget.findChildren<QYkWidget::ColorButton*>()) {
        if (button->text() == caption) {
            found = button;
            ++count;
        }
    }
    // With several matches the last one is returned, with none null; callers that go on must allow
    // for that.
    EXPECT_EQ(count, 1) << caption.toStdString();
    return found;
}

QSize TextBounds(const QFont& font, const QString& text, int flags)
{
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    painter.setFont(font);
    return painter.boundingRect(QRect(0, -1, 1000, 100), flags, text).size();
}

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

}  // namespace CustomWidgetTest
