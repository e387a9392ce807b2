/*
 * Answers the desktop's folder dialog and URL opening from fixture members, and picks chooser
 * entries by emitting the choosers' own signal, so no real dialog or pop-up list takes part.
 */
#include "SetPageFixture.h"

#include "DesktopSeams.h"
#include "GroupCombox.h"
#include "SharedState.h"
#include "widgets/Text.h"

void SetPageFixture::SetUp()
{
    FrameFixture::SetUp();
    DesktopSeams::SetChooseFolder([this](QWidget*, const QString&, const QString&) { return folderAnswer; });
    DesktopSeams::SetOpenUrl([this](const QUrl& url) {
        openedUrls << url.toString();
        return true;
    });
}

void SetPageFixture::TearDown()
{
    FrameFixture::TearDown();
    // Cleared after the base TearDown, as both functions hold this fixture and must not be called
    // once it is gone.
    DesktopSeams::SetChooseFolder({});
    DesktopSeams::SetOpenUrl({});
}

bool SetPageFixture::MinFlag() const
{
    return g_minFlag;
}

void SetPageFixture::ChooseLanguage(int index) const
{
    emit view->m_languageCombox->sigSelectGroupId(index);
}

void SetPageFixture::ChooseClose(int index) const
{
    emit view->m_closeCombox->sigSelectGroupId(index);
}

QStringList TextsOf(const QWidget* widget)
{
    QStringList texts;
    for (const QYkWidget::Text* text : widget->findChildren<QYkWidget::Text*>())
        texts << text->GetText();
    return texts;
}
