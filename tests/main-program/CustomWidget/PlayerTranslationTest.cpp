// The widgets' texts in English, from the translation the build compiled.
#include "CalendarWidget.h"
#include "DateTimeHint.h"
#include "DownloadProgressBar.h"
#include "PlayProgressBar.h"

#include "widgets/TButton.h"
#include "widgets/Text.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Gathers the label texts first and the button captions after them. The checks only ask whether a
// text is contained, so they do not depend on this order.
QStringList Texts(QWidget& widget)
{
    QStringList texts;
    for (QYkWidget::Text* text : widget.findChildren<QYkWidget::Text*>())
        texts << text->GetText();
    for (QYkWidget::TButton* button : widget.findChildren<QYkWidget::TButton*>())
        texts << button->text();
    return texts;
}

}  // namespace

TEST(Translation, EnglishTextsOfThePlayersWidgets)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/Language/en.qm")));
    // Installed before the widgets are built, so that texts translated in their constructors
    // already come out in English.
    QCoreApplication::installTranslator(&translator);
    CalendarWidget calendar;
    DownloadProgressBar download(1, QStringLiteral("a.mp4"));
    DateTimeHint hint;
    PlayProgressBar play;

    const QStringList calendarTexts = Texts(calendar);
    for (const char* text : {"Hour", "Minute", "Second", "Today", "OK"})
        EXPECT_TRUE(calendarTexts.contains(QLatin1String(text))) << text;
    EXPECT_TRUE(Texts(download).contains(QStringLiteral("Downloading")));
    // 0 of 0 counts as finished, which takes the row straight to its final state text.
    download.SetProgress(0, 0);
    EXPECT_TRUE(Texts(download).contains(QStringLiteral("Downloaded")));
    EXPECT_TRUE(Texts(hint).contains(QStringLiteral("2020/07/02 01:01:01")));
    EXPECT_TRUE(Texts(play).contains(QStringLiteral("/")));
    // A translator acts on the whole application, so it is taken out again for tests in the same
    // process that compare the Chinese texts.
    QCoreApplication::removeTranslator(&translator);
}
