// The device settings page's interactive widgets, made with the device list page: the list page
// fills, enables and reads them; the preview page places them on right stack page 1. GUI thread.
#include "MainView.h"

#include "PreviewPageTexts.h"
#include "widgets/CheckBox.h"
#include "widgets/HBLayout.h"
#include "widgets/IButton.h"
#include "widgets/ITButton.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/Widget.h"

namespace {
using PageText = PreviewPageTexts;

constexpr int kNicknameMaxLength = 24;
constexpr int kPeriodCount = 3;
constexpr int kPeriodSwitchCount = 4;

QYkWidget::CheckBox* NewCheckBox(QWidget* parent)
{
    return new QYkWidget::CheckBox(QStringLiteral(":/UI/btn_check-button_nor.png"),
                                   QStringLiteral(":/UI/btn_check-button_sel.png"), parent);
}
}  // namespace

// Runs at the start of InitDevListPage(), whose later handlers hide and move the back and save
// buttons without a null check. The widgets start as children of the window and get no layout
// here.
void MainView::InitDevInfoWidgets()
{
    m_devNameInput = new QYkWidget::TextInput(this);
    m_devNameInput->setMaxLength(kNicknameMaxLength);

    m_formatButton = new QYkWidget::TButton(PageText::tr("格式化"), this);
    m_formatButton->SetFlat(true, false);
    m_formatButton->setFixedSize(66, 24);
    m_formatButton->SetRadius(12);
    m_changePwdButton = new QYkWidget::TButton(PageText::tr("修改设备密码"), this);
    // Language 2 is the English entry in the list page's table of group names; its caption gets
    // 165 pixels instead of 134.
    m_changePwdButton->setFixedSize(m_language == 2 ? 165 : 134, 36);

    m_alarmBox = NewCheckBox(this);
    m_alarmSoundBox = NewCheckBox(this);
    m_alarmSoundText = new QYkWidget::Text(PageText::tr("报警提示音"), this);

    // The closed picture comes first in each switch's list and the open one second, so the order
    // of the two names matters.
    for (int i = 0; i < kPeriodSwitchCount; ++i)
        m_periodSwitches.append(new QYkWidget::IButton(
            QStringList{QStringLiteral(":/UI/set_btn_close.png"), QStringLiteral(":/UI/set_btn_open.png")}, this));
    for (int i = 0; i < kPeriodCount; ++i) {
        // The three period lists share one index: text i and delete button i are children of tag
        // i, so hiding or deleting a tag takes both along. The tags start hidden, with a neutral
        // time range as their text.
        auto* tag = new QYkWidget::Widget(this);
        tag->hide();
        m_periodTags.append(tag);
        m_periodTexts.append(new QYkWidget::Text(QStringLiteral("00:00-00:00"), tag));
        m_periodDeleteButtons.append(new QYkWidget::IButton(QStringLiteral(":/UI/rightclick_btn_delete.png"), tag));
    }
    m_addPeriodButton = new QYkWidget::TButton(PageText::tr("添加时间段"), this);

    m_devInfoBackButton = new QYkWidget::TButton(PageText::tr("返回"), this);
    m_devInfoBackButton->setFixedSize(90, 36);
    m_devInfoBackButton->SetRadius(6);
    m_devInfoBackButton->hide();
    m_devInfoSaveButton =
        new QYkWidget::ITButton(QStringLiteral(":/UI/rightclick_btn_save.png"), PageText::tr("保存"), 6, this);
    m_devInfoSaveButton->setFixedSize(90, 36);
    m_devInfoSaveButton->SetRadius(6);
    m_devInfoSaveButton->hide();
    // Both buttons are 90 wide. In a window 1000 wide, save covers 760 to 850 and back 880 to 970,
    // which leaves 30 pixels between them and 30 to the right edge.
    m_devInfoBackButton->move(width() - 120, 80);
    m_devInfoSaveButton->move(width() - 240, 80);
    // No layout holds these two, so they are lifted above the sibling widgets that exist by now
    // and could cover them.
    m_devInfoBackButton->raise();
    m_devInfoSaveButton->raise();
}
