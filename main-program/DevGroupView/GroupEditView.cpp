/*
 * Builds the form for a group's name and members and tracks which device tiles are chosen. The
 * devices are fixed at construction and get one tile each, tied to its device by id alone. Clicks
 * and ChooseMembers both go through Toggle, which keeps the tile state, m_chosen and the counter
 * in step. ReadForm goes the other way and turns the selected tiles back into device copies. The
 * column is left without buttons for the derived dialog to complete.
 */
#include "GroupEditView.h"

#include "DialogParts.h"
#include "SearchDevItem.h"
#include "TextHintWidget.h"
#include "deviceNumHint.h"
#include "widgets/FSItem.h"
#include "widgets/GLayout.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/ScrollArea.h"
#include "widgets/TButton.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>

#include <utility>

using namespace DialogParts;
using YK::Protocol::Device::Info;

namespace {
constexpr int kNameMaxLength = 24;

// A row of a 40 px gap and the widget, then the rest of the width.
void AddIndentedRow(QBoxLayout* column, QWidget* widget)
{
    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::HSItem(40));
    row->addWidget(widget);
    row->addItem(new QYkWidget::FSItem());
    column->addLayout(row);
}

}  // namespace

// The devices are moved into the member before the body runs, since the counter and MakeTileArea
// read m_devices; the parameter must not be used after that.
GroupEditView::GroupEditView(const Texts& texts, QList<Info> devices, QWidget* parent)
    : Window(QSize(740, 544), parent), m_devices(std::move(devices))
{
    setWindowTitle(texts.title);
    TitleStyle style = StandardTitle();
    style.buttonSpace = 20;
    m_column = Frame(this, QSize(740, 542), texts.title, 318, style, true);
    // Both hints are made once up front and shown on demand by ShowCentred.
    m_existHint = MakeHint(texts.existHint, this);
    m_emptyNameHint = MakeHint(texts.emptyNameHint, this);

    AddGap(m_column, 24);
    AddLabelRow(this, m_column, 40, texts.nameLabel, 14, "#333333", 0);

    m_nameInput = new QYkWidget::TextInput(this);
    m_nameInput->setFixedSize(295, 42);
    m_nameInput->SetRadius(8);
    m_nameInput->SetFontSize(14);
    QYkWidget::InputColors colors = QYkWidget::TextInput::DefaultColors();
    colors.border = QColor(QStringLiteral("#EDEDED"));
    m_nameInput->SetColors(colors);
    m_nameInput->setPlaceholderText(texts.namePlaceholder);
    m_nameInput->setMaxLength(kNameMaxLength);
    // Accepts text without whitespace: "ab" passes, "a b" does not. The empty text passes too,
    // which is why ReadForm tests for it. The input is the validator's parent because setting a
    // validator does not hand over ownership.
    m_nameInput->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^\\s]*$")), m_nameInput));
    AddGap(m_column, 16);
    AddIndentedRow(m_column, m_nameInput);

    m_counter = new deviceNumHint(this);
    // The total stays valid for the dialog's life, as m_devices is not changed after construction.
    m_counter->SetNum(0, m_devices.size());
    AddGap(m_column, 20);
    AddIndentedRow(m_column, m_counter);

    auto* areaRow = new QYkWidget::HBLayout();
    areaRow->addItem(new QYkWidget::HSItem(40));
    areaRow->addWidget(MakeTileArea());
    areaRow->addItem(new QYkWidget::HSItem(40));
    AddGap(m_column, 15);
    m_column->addLayout(areaRow);
    AddGap(m_column, 9);
}

QYkWidget::Widget* GroupEditView::MakeTileArea()
{
    auto* area = new QYkWidget::Widget(this);
    area->setFixedSize(SearchDevItem::kGridAreaWidth, SearchDevItem::kGridAreaHeight);
    area->SetBackgroundColor(QStringLiteral("#FBFBFB"));
    auto* scroll = new ScrollArea(area);
    scroll->setFixedSize(SearchDevItem::kGridAreaWidth, SearchDevItem::kGridAreaHeight);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* areaColumn = new QYkWidget::VBLayout();
    areaColumn->addWidget(scroll);
    area->setLayout(areaColumn);

    m_tileContent = new QYkWidget::Widget();
    m_tileContent->SetBackgroundColor(QStringLiteral("#FBFBFB"));
    // With no devices the content keeps this size, that of the visible area; otherwise it is
    // resized below to fit the grid.
    m_tileContent->setFixedSize(SearchDevItem::kGridAreaWidth, SearchDevItem::kGridAreaHeight);
    auto* grid = new QYkWidget::GLayout();
    grid->setContentsMargins(4, 10, 4, 10);
    grid->setHorizontalSpacing(15);
    grid->setVerticalSpacing(15);
    m_tileContent->setLayout(grid);
    scroll->setWidget(m_tileContent);

    const int n = m_devices.size();
    for (int i = 0; i < n; ++i) {
        // Held by a shared_ptr although it has a Qt parent as well, so it must not be deleted by
        // hand. A tile that dies first removes itself from its parent, and is therefore deleted
        // only once.
        auto tile = std::make_shared<SearchDevItem>(this);
        tile->setFixedSize(SearchDevItem::kTileSize, SearchDevItem::kTileSize);
        tile->setId(m_devices.at(i).id);
        // Fills the grid row by row. If there were five columns, tile 7 would go to row 1, column
        // 2, both counted from 0.
        grid->addWidget(tile.get(), i / SearchDevItem::kGridColumns, i % SearchDevItem::kGridColumns);
        // The lambda takes the raw pointer because a captured shared_ptr would sit in the tile's
        // own connection and keep the tile alive.
        SearchDevItem* raw = tile.get();
        connect(raw, &SearchDevItem::clicked, this, [this, raw] { Toggle(raw); });
        m_tiles.push_back(std::move(tile));
    }
    if (n > 0)
        m_tileContent->setFixedSize(SearchDevItem::GridContentSize(n));
    return area;
}

void GroupEditView::ShowExistHint()
{
    ShowCentred(m_existHint);
}

QYkWidget::TButton* GroupEditView::MakeRoundButton(const QString& caption)
{
    // The qualifier is needed: the member of the same name hides the free function in spite of the
    // using directive.
    return DialogParts::MakeRoundButton(caption, this);
}

void GroupEditView::ChooseMembers(const QList<Info>& members)
{
    for (const std::shared_ptr<SearchDevItem>& tile : m_tiles) {
        // Only adds to the choice: a tile already selected is skipped, as Toggle would let it go,
        // and members without a tile are ignored.
        const bool member = std::any_of(members.cbegin(), members.cend(),
                                        [&](const Info& info) { return info.id == tile->id(); });
        if (member && tile->state() == SearchDevItem::NotSelected)
            Toggle(tile.get());
    }
}

bool GroupEditView::ReadForm(QString& name, QList<Info>& members)
{
    // Leaves before name and members are touched, so the caller's values survive a refused form.
    if (m_nameInput->text().isEmpty()) {
        ShowCentred(m_emptyNameHint);
        return false;
    }
    name = m_nameInput->text();
    members.clear();
    for (const std::shared_ptr<SearchDevItem>& tile : m_tiles) {
        if (tile->state() != SearchDevItem::Selected)
            continue;
        // A tile knows just its id, so the device is looked up again. If two devices shared an id,
        // the first would be returned for both tiles.
        const auto device = std::find_if(m_devices.cbegin(), m_devices.cend(),
                                         [&](const Info& info) { return info.id == tile->id(); });
        if (device != m_devices.cend())
            members.append(*device);
    }
    return true;
}

void GroupEditView::Toggle(SearchDevItem* tile)
{
    // A tile in another state ignores the click and is not counted. m_chosen stays right as long
    // as states change only here: with 2 of 5 chosen, a click on a free tile shows 3 of 5.
    if (tile->state() == SearchDevItem::NotSelected) {
        tile->setState(SearchDevItem::Selected);
        ++m_chosen;
    } else if (tile->state() == SearchDevItem::Selected) {
        tile->setState(SearchDevItem::NotSelected);
        --m_chosen;
    } else {
        return;
    }
    m_counter->SetNum(m_chosen, m_devices.size());
}

void GroupEditView::ShowCentred(TextHintWidget* hint)
{
    DialogParts::ShowCentred(hint, this);
}
