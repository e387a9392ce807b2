/*
 * Paints a small panel of four clickable rows and turns clicks into signals, hiding the menu
 * afterwards. The flag m_playing decides which signal the first row sends; SetPlayState changes it
 * together with that row's picture and caption. Hiding keeps the object for its next use, while
 * closing deletes it, so an owner must drop its pointer then.
 */
#include "DevMenu.h"

#include "MenuParts.h"
#include "SettingsLanguage.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/ITButton.h"
#include "widgets/VBLayout.h"

using MenuParts::EmitThenHide;
using MenuParts::Grey;
using MenuParts::Invisible;
using MenuParts::MakeItem;

namespace {

// Item widths by language: other languages, English, Korean.
int ByLanguage(int language, int other, int english, int korean)
{
    // The first item's widths 86, 65 and 85, for example, give 65 in English, 85 in Korean and 86
    // otherwise.
    return language == SettingsLanguage::kEnglish ? english : language == SettingsLanguage::kKorean ? korean : other;
}

constexpr int kItemHeight = 35;

}  // namespace

DevMenu::DevMenu(bool playing, QWidget* parent) : QWidget(parent), m_playing(playing)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const int language = SettingsLanguage::Read();
    const bool wide = language == SettingsLanguage::kEnglish || language == SettingsLanguage::kKorean;
    // Four items of 35 take 140 of the 176, leaving 36 for the shadow and the flexible gaps. The
    // widest row is 16 + 128 = 144, in English and Korean, hence the 154.
    setFixedSize(wide ? 154 : 124, 176);

    // The two pictures are crossed in the artwork: the "stop" strip holds the play triangle, so
    // image 0 goes with "start" and image 1 with "stop".
    m_play = MakeItem({QStringLiteral(":/UI/rightclick_btn_stop.png"), QStringLiteral(":/UI/rightclick_btn_play.png")},
                      tr("开始播放"), QSize(ByLanguage(language, 86, 65, 85), kItemHeight), Grey(), this);
    m_detail = MakeItem({QStringLiteral(":/UI/rightclick_btn_set-group.png")}, tr("设备设置"),
                        QSize(ByLanguage(language, 86, 128, 85), kItemHeight), Invisible(), this);
    m_cloud = MakeItem({QStringLiteral(":/UI/rightclick_btn_cloud.png")}, tr("云服务"),
                       QSize(ByLanguage(language, 73, 128, 128), kItemHeight), Invisible(), this);
    m_delete = MakeItem({QStringLiteral(":/UI/rightclick_btn_delete-group.png")}, tr("删除设备"),
                        QSize(ByLanguage(language, 86, 86, 50), kItemHeight), Invisible(), this);

    auto* column = new QYkWidget::VBLayout();
    column->addItem(new QYkWidget::FSItem());
    for (QYkWidget::ITButton* item : {m_play, m_detail, m_cloud, m_delete}) {
        auto* row = new QYkWidget::HBLayout();
        row->addItem(new QYkWidget::HSItem(16));
        row->addWidget(item);
        row->addItem(new QYkWidget::FSItem());
        column->addLayout(row);
    }
    column->addItem(new QYkWidget::FSItem());
    setLayout(column);

    // The flag is read at the click and not flipped by it: until SetPlayState is called, a second
    // click sends the same signal again.
    connect(m_play, &QYkWidget::ITButton::clicked, this, [this] {
        if (m_playing)
            emit sigStopPlay();
        else
            emit sigStartPlay();
        hide();
    });
    EmitThenHide(m_detail, this, &DevMenu::sigDevDetail);
    EmitThenHide(m_cloud, this, &DevMenu::sigCloud);
    EmitThenHide(m_delete, this, &DevMenu::sigDelDev);
    // Once hidden explicitly, a child widget does not appear along with its parent when that is
    // shown.
    hide();
}

void DevMenu::SetPlayState(bool playing)
{
    m_playing = playing;
    m_play->SetImageIndex(playing ? 1 : 0);
    m_play->setText(playing ? tr("停止播放") : tr("开始播放"));
    // Only the Korean texts differ enough in length to need another width.
    if (SettingsLanguage::Read() == SettingsLanguage::kKorean)
        m_play->setFixedSize(playing ? 50 : 85, kItemHeight);
}

void DevMenu::SetPlayEnabled(bool on)
{
    m_play->SetDisabled(!on, true);
}

void DevMenu::mousePressEvent(QMouseEvent*)
{
    // A press on the menu's own background stops here instead of reaching the tree below.
}

void DevMenu::paintEvent(QPaintEvent*)
{
    MenuParts::PaintShadowPanel(this, m_shadowWidth, m_radius);
}

// Qt sends the close event before it hides a visible widget, so closed comes before hided.
void DevMenu::closeEvent(QCloseEvent*)
{
    emit closed();
}

// Also runs when a parent is hidden, so hided does not prove that an item was clicked.
void DevMenu::hideEvent(QHideEvent*)
{
    emit hided();
}
