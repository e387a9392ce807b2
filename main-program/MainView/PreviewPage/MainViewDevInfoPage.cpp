// Right stack page 1: one device's information, recording and alarm settings, laid out around
// the widgets InitDevInfoWidgets made. A fixed 1000 x 800 sheet that scrolls only vertically.
// GUI thread only.
#include "MainView.h"

#include "PreviewPageTexts.h"
#include "widgets/ScrollArea.h"
#include "widgets/CheckBox.h"
#include "widgets/FontFamilies.h"
#include "widgets/HBLayout.h"
#include "widgets/IButton.h"
#include "widgets/InputColors.h"
#include "widgets/SItem.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"
#include "widgets/Widget.h"

#include <QRegExpValidator>

namespace {
using PageText = PreviewPageTexts;

// The border is drawn on the right and bottom only. The zero-sized add-line and sub-line remove
// the arrow buttons, and the minimum handle height keeps the handle large enough to grab.
const char* const kScrollStyle =
    "QScrollArea { background-color: transparent;border-width: 0px 1px 1px 0px;border-style: solid;border-color: "
    "#e6e6e6}QScrollBar:vertical { width: 6px; background: transparent; margin:0px 0px 0px 0px; padding-top: 0px; "
    "padding-bottom: 0px }QScrollBar::handle:vertical { width: 6px; background: #cccccc; border-radius:3px; "
    "min-height:20; }QScrollBar::handle:vertical:hover { width: 6px; background: #999999; border-radius:3px; "
    "min-height:20; }QScrollBar::add-line:vertical { width: 0px; height: 0px }QScrollBar::sub-line:vertical { "
    "width: 0px; height: 0px }";

// Grey text in the given size. Texts made directly from QYkWidget::Text further down do not get
// this colour and size.
QYkWidget::Text* Label(const QString& text, int size, QWidget* parent)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetColor(QColor(QStringLiteral("#5E5E5E")));
    label->SetFontSize(size);
    return label;
}

// A row of fixed gaps (QSize) and widgets, ending in stretch.
using RowItem = std::pair<QWidget*, QSize>;

// An item without a widget is a gap. Gaps carry a height as well, so a row keeps at least that
// height while its texts are empty. The row has no parent until the caller adds it to a layout.
QYkWidget::HBLayout* Row(std::initializer_list<RowItem> items)
{
    auto* row = new QYkWidget::HBLayout;
    for (const RowItem& item : items) {
        if (item.first)
            row->addWidget(item.first);
        else
            row->addItem(new QYkWidget::SItem(item.second.width(), item.second.height()));
    }
    // Takes the spare width, so the items stay packed at the left.
    row->addStretch();
    return row;
}

RowItem Gap(int w, int h)
{
    return {nullptr, QSize(w, h)};
}

RowItem Put(QWidget* widget)
{
    // The widget must exist: a null one would be read by Row as a gap with the invalid size -1 x
    // -1.
    return {widget, QSize()};
}

QYkWidget::HBLayout* TitleRow(const QString& title, QWidget* parent)
{
    auto* bar = new QYkWidget::Widget(parent);
    bar->setFixedSize(3, 16);
    bar->SetBackgroundColor(QStringLiteral("#0080ff"));
    bar->SetRadius(0);
    // The gaps and the bar put 20 + 3 + 9 = 32 px in front of the title.
    return Row({Gap(20, 16), Put(bar), Gap(9, 16), Put(Label(title, 18, parent))});
}
}  // namespace

// Needs the widgets of InitDevInfoWidgets first, among them four period switches and three period
// tags, which are indexed without a check. The returned page has no parent; the caller takes it.
QWidget* MainView::BuildDevInfoPage()
{
    auto* page = new QYkWidget::Widget;
    page->SetBackgroundColor(QStringLiteral("#F7F7F7"));
    auto* pageLayout = new QYkWidget::VBLayout(page);
    auto* scroll = new ScrollArea(page);
    scroll->setObjectName(QStringLiteral("devInfoScroll"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QLatin1String(kScrollStyle));
    pageLayout->addWidget(scroll);

    auto* sheet = new QYkWidget::Widget;
    sheet->setObjectName(QStringLiteral("devInfoSheet"));
    // With the horizontal bar switched off, a view narrower than 1000 px cuts off the right side,
    // while one lower than 800 px scrolls.
    sheet->setFixedSize(1000, 800);
    sheet->SetBackgroundColor(QStringLiteral("#F7F7F7"));
    auto* rows = new QYkWidget::VBLayout(sheet);

    m_devNameInput->setParent(sheet);
    m_devNameInput->SetRadius(4);
    m_devNameInput->setFixedSize(134, 36);
    // Starting from the defaults leaves the other colours unchanged; equal border colours keep the
    // frame the same with and without focus.
    QYkWidget::InputColors colors = QYkWidget::TextInput::DefaultColors();
    colors.border = QColor(QStringLiteral("#4C84FF"));
    colors.activeBorder = QColor(QStringLiteral("#4C84FF"));
    m_devNameInput->SetColors(colors);
    QFont font(QYkWidget::FontFamilies()[1]);
    font.setPixelSize(14);
    m_devNameInput->setFont(font);
    m_devNameInput->SetFontSize(14);
    m_devNameInput->setPlaceholderText(PageText::tr("(空)"));
    // Refuses white space anywhere: "Cam1" can be typed, "Cam 1" stops at the space. Empty text is
    // accepted, so the validator does not enforce a name.
    m_devNameInput->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[^\\s]*$")), m_devNameInput));

    m_devIdText = Label(QString(), 14, sheet);
    m_devUserText = Label(QString(), 14, sheet);
    m_capacityText = Label(QString(), 14, sheet);
    m_softwareText = Label(QString(), 14, sheet);
    m_hardwareText = Label(QString(), 14, sheet);
    m_autoRecordBox = new QYkWidget::CheckBox(QStringLiteral(":/UI/btn_check-button_nor.png"),
                                              QStringLiteral(":/UI/btn_check-button_sel.png"), sheet);
    m_alarmRecordBox = new QYkWidget::CheckBox(QStringLiteral(":/UI/btn_check-button_nor.png"),
                                               QStringLiteral(":/UI/btn_check-button_sel.png"), sheet);
    m_recordAudioBox = new QYkWidget::CheckBox(QStringLiteral(":/UI/btn_check-button_nor.png"),
                                               QStringLiteral(":/UI/btn_check-button_sel.png"), sheet);
    m_alarmPeriodLabel = Label(PageText::tr("报警时间段:"), 14, sheet);
    // Same order as m_periodSwitches: all day, daytime, night, custom. The rows below pair label
    // and switch by index, so both lists must change together.
    m_periodLabels = {new QYkWidget::Text(PageText::tr("全天候报警 (24小时)"), sheet),
                      new QYkWidget::Text(PageText::tr("白天报警 (08:00-20:00)"), sheet),
                      new QYkWidget::Text(PageText::tr("晚上报警 (20:00-08:00)"), sheet),
                      new QYkWidget::Text(PageText::tr("自定义时间段"), sheet)};
    m_periodLimitLabel = new QYkWidget::Text(PageText::tr("(最多添加三个时间段)"), sheet);

    // Tag, text and delete button with the same index form one period, so the three lists must be
    // equally long.
    for (int i = 0; i < m_periodTags.size(); ++i) {
        QYkWidget::Widget* tag = m_periodTags[i];
        tag->setParent(sheet);
        // Hidden explicitly, because Qt would otherwise show the tag together with the sheet.
        tag->hide();
        tag->setFixedSize(118, 38);
        tag->SetRadius(6);
        // Qt reads eight digits as alpha first: 0x33 is 51 of 255, a blue that is 20 % opaque.
        tag->SetBoxColor(QStringLiteral("#334C84FF"));
        m_periodTexts[i]->SetColor(QColor(QStringLiteral("#ffffff")));
        m_periodTexts[i]->SetFontSize(14);
        auto* inside = new QYkWidget::HBLayout(tag);
        inside->addSpacing(10);
        inside->addWidget(m_periodTexts[i]);
        inside->addStretch();
        // 7 px above and 14 px below leave 17 of the tag's 38 px, which puts the delete button
        // above the middle.
        auto* deleteColumn = new QYkWidget::VBLayout;
        deleteColumn->addSpacing(7);
        deleteColumn->addWidget(m_periodDeleteButtons[i]);
        deleteColumn->addSpacing(14);
        inside->addLayout(deleteColumn);
        inside->addSpacing(7);
    }
    m_addPeriodButton->setParent(sheet);
    m_addPeriodButton->setFixedSize(110, 36);
    // From here on the sheet owns these widgets and deletes them with itself, so the members that
    // point to them are valid only as long as the page exists.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_formatButton, m_changePwdButton, m_alarmBox, m_alarmSoundBox,
                                                           m_alarmSoundText})
        widget->setParent(sheet);
    for (QYkWidget::IButton* periodSwitch : qAsConst(m_periodSwitches))
        periodSwitch->setParent(sheet);

    // The vertical distances are separate items between the rows, so moving a row means moving the
    // gap that goes with it.
    const auto gap = [rows](int height) { rows->addSpacing(height); };
    gap(28);
    rows->addLayout(TitleRow(PageText::tr("设备信息"), sheet));
    gap(20);
    rows->addLayout(Row({Gap(50, 36), Put(Label(PageText::tr("设备名称"), 14, sheet)), Gap(15, 36), Put(m_devNameInput),
                         Gap(100, 36), Put(Label(PageText::tr("设备ID:"), 14, sheet)), Gap(14, 36), Put(m_devIdText)}));
    gap(28);
    rows->addLayout(Row({Gap(50, 14), Put(Label(PageText::tr("用户名:"), 14, sheet)), Gap(15, 14), Put(m_devUserText)}));
    gap(23);
    rows->addLayout(Row({Gap(50, 24), Put(Label(PageText::tr("剩余容量/总容量:"), 14, sheet)), Gap(15, 24),
                         Put(m_capacityText), Gap(59, 24), Put(m_formatButton)}));
    gap(23);
    rows->addLayout(
        Row({Gap(50, 14), Put(Label(PageText::tr("当前软件版本:"), 14, sheet)), Gap(15, 14), Put(m_softwareText)}));
    gap(28);
    rows->addLayout(
        Row({Gap(50, 14), Put(Label(PageText::tr("当前硬件版本:"), 14, sheet)), Gap(15, 14), Put(m_hardwareText)}));
    gap(28);
    rows->addLayout(Row({Gap(50, 14), Put(m_changePwdButton)}));
    gap(42);
    rows->addLayout(TitleRow(PageText::tr("录像设置"), sheet));
    gap(20);
    rows->addLayout(Row({Gap(50, 14), Put(m_autoRecordBox), Gap(13, 14),
                         Put(new QYkWidget::Text(PageText::tr("自动录像 (24小时全天候录制)"), sheet)), Gap(90, 14),
                         Put(m_alarmRecordBox), Gap(13, 14), Put(new QYkWidget::Text(PageText::tr("报警录制"), sheet)),
                         Gap(190, 14), Put(m_recordAudioBox), Gap(13, 14),
                         Put(new QYkWidget::Text(PageText::tr("开启录像音频"), sheet))}));
    gap(42);
    rows->addLayout(TitleRow(PageText::tr("报警设置"), sheet));
    gap(20);
    rows->addLayout(Row({Gap(50, 14), Put(m_alarmBox), Gap(13, 14), Put(new QYkWidget::Text(PageText::tr("开启报警"), sheet)),
                         Gap(234, 14), Put(m_alarmSoundBox), Gap(13, 14), Put(m_alarmSoundText)}));
    gap(28);
    rows->addLayout(Row({Gap(50, 14), Put(m_alarmPeriodLabel), Gap(13, 14), Put(m_periodSwitches[0]), Gap(10, 14),
                         Put(m_periodLabels[0]), Gap(87, 14), Put(m_periodSwitches[1]), Gap(10, 14),
                         Put(m_periodLabels[1]), Gap(113, 14), Put(m_periodSwitches[2]), Gap(10, 14),
                         Put(m_periodLabels[2])}));
    gap(16);
    // Hidden tags take no room in a layout, but the 38 px gap keeps the row as high as a tag, so
    // the rows below do not jump when the first period appears. A later tag moves left when one
    // before it is hidden.
    rows->addLayout(Row({Gap(137, 38), Put(m_periodSwitches[3]), Gap(10, 14), Put(m_periodLabels[3]), Gap(10, 38),
                         Put(m_periodTags[0]), Gap(10, 36), Put(m_periodTags[1]), Gap(10, 36), Put(m_periodTags[2])}));
    gap(16);
    // The same 137 px indent as the row above puts the add button under the custom period's
    // switch.
    rows->addLayout(Row({Gap(137, 38), Put(m_addPeriodButton), Gap(20, 36), Put(m_periodLimitLabel)}));
    // Takes what is left of the 800 px; otherwise the spare height would be spread among the rows.
    rows->addStretch();

    // Set last, since QScrollArea wants the widget's layout in place before setWidget. The scroll
    // area then owns the sheet.
    scroll->setWidget(sheet);
    return page;
}
