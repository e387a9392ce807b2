/*
 * Builds a two-tab window, one tab for devices a LAN search reports and one for a typed id, and
 * turns the user's choice into signals. The search's signals drive the LAN page: started shows the
 * waiting page, and devListChanged copies the list and rebuilds the tiles. m_results and m_tiles
 * run in parallel by index, and the select-all box's image index doubles as the record of the
 * overall selection. An id in m_existIDList overrides that selection: its tile is marked as added
 * and cannot be picked. Pages must be built before their signals are connected, and connected
 * before the search starts.
 */
#include "AddDevView.h"

#include "DialogParts.h"
#include "SearchDevItem.h"
#include "SearchDevSystem.h"
#include "SwitchTButton.h"
#include "widgets/FSItem.h"
#include "widgets/GLayout.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/Image.h"
#include "widgets/Line.h"
#include "widgets/LoadingWidget.h"
#include "widgets/SLayout.h"
#include "widgets/ScrollArea.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

using YK::Protocol::Device::Info;

namespace {
// Nine digits give at most 999999999, which fits a 32-bit int, so converting the text cannot
// overflow.
constexpr int kIdMaxLength = 9;
// Counts characters, leading zeros included: 00000001 is long enough and gives id 1.
constexpr int kIdMinLength = 8;

QYkWidget::TButton* RoundButton(const QString& caption, QWidget* parent)
{
    auto* button = new QYkWidget::TButton(caption, parent);
    button->setFixedSize(150, 36);
    // Half the 36 px height, which makes both ends half circles.
    button->SetRadius(18);
    return button;
}

void AddCentred(QBoxLayout* column, QWidget* widget)
{
    // The alignment lets the widget keep its own width instead of being stretched across the
    // column.
    column->addWidget(widget, 0, Qt::AlignHCenter);
}

QYkWidget::Text* PageText(const QString& text, const QString& color, QWidget* parent)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetColor(QColor(color));
    label->SetFontSize(14);
    return label;
}
}  // namespace

AddDevView::AddDevView(QWidget* parent) : Window(QSize(740, 544), parent), m_search(std::make_unique<SearchDevSystem>())
{
    setWindowTitle(tr("添加设备"));
    DialogParts::TitleStyle style = DialogParts::StandardTitle();
    style.buttonSpace = 20;
    QYkWidget::VBLayout* column = DialogParts::Frame(this, QSize(740, 542), tr("添加设备"), 318, style, true);

    auto* tabRow = new QYkWidget::HBLayout();
    tabRow->addSpacerItem(new QSpacerItem(40, 42, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_tabs = new SwitchTButton({tr("局域网添加"), tr("设备ID输入添加")}, 14, 42, this);
    m_tabs->setFixedHeight(42);
    m_tabs->SetCurrentIndex(0);
    tabRow->addWidget(m_tabs);
    tabRow->addItem(new QYkWidget::VSItem(42));
    column->addLayout(tabRow);
    auto* line = new QYkWidget::Line(this);
    line->SetColor(QColor(QStringLiteral("#E5E5E5")));
    line->SetHorizontal();
    column->addWidget(line);

    m_pageStack = new QYkWidget::SLayout();
    // The order of adding fixes each page's index and must match the tab order: 0 for LAN, 1 for
    // id.
    m_pageStack->addWidget(BuildLanPage());
    m_pageStack->addWidget(BuildIdPage());
    m_pageStack->setCurrentIndex(0);
    column->addLayout(m_pageStack, 1);

    connect(m_tabs, &SwitchTButton::currentIndexChanged, this,
            [this] { m_pageStack->setCurrentIndex(m_tabs->currentIndex()); });
    // Needs the widgets that the page builders created, and must come before Start(), which emits
    // devListChanged and started before it returns.
    ConnectSearch();
    m_search->Start();
}

// Defined here because destroying the unique_ptr needs the complete SearchDevSystem, which the
// header only declares.
AddDevView::~AddDevView() = default;

void AddDevView::setExistIDList(const QVector<int>& ids)
{
    // Stored before the signal, since RefreshTileStates reads it during the emit. With no tiles
    // yet this changes nothing on screen; RebuildTiles consults the list later.
    m_existIDList = ids;
    emit existIDListChanged();
}

QWidget* AddDevView::BuildLanPage()
{
    auto* page = new QYkWidget::Widget(this);
    m_lanPageStack = new QYkWidget::SLayout(page);
    // The pages go in by LanPage value: Searching 0, ResultList 1, NoDevice 2.
    m_lanPageStack->addWidget(BuildSearchingPage());
    m_lanPageStack->addWidget(BuildResultPage());
    m_lanPageStack->addWidget(BuildNoDevicePage());
    m_lanPageStack->setCurrentIndex(Searching);
    return page;
}

QWidget* AddDevView::BuildSearchingPage()
{
    auto* page = new QYkWidget::Widget(this);
    auto* column = new QYkWidget::VBLayout(page);
    column->addSpacing(119);
    auto* loading = new LoadingWidget(QStringLiteral(":/UI/login_loading_internet.png"), 16, page);
    loading->setFixedSize(68, 68);
    loading->Start();
    AddCentred(column, loading);
    column->addSpacing(38);
    auto* text = PageText(tr("正在搜索局域网设备，请稍后..."), QStringLiteral("#333333"), page);
    text->SetNoAutoWidth(true);
    column->addWidget(text);
    column->addSpacing(120);
    m_searchingButton = RoundButton(tr("重新搜索"), page);
    // Stays disabled, and ConnectSearch attaches nothing to it: a new search is started from the
    // other two LAN pages.
    m_searchingButton->SetDisabled(true, false);
    AddCentred(column, m_searchingButton);
    column->addSpacing(24);
    return page;
}

QWidget* AddDevView::BuildResultPage()
{
    auto* page = new QYkWidget::Widget(this);
    auto* column = new QYkWidget::VBLayout(page);
    column->addSpacing(24);
    auto* captionRow = new QYkWidget::HBLayout();
    captionRow->addSpacerItem(new QSpacerItem(40, 12, QSizePolicy::Fixed, QSizePolicy::Fixed));
    auto* caption = PageText(tr("搜索设备列表"), QStringLiteral("#333333"), page);
    caption->setFixedSize(84, 12);
    captionRow->addWidget(caption);
    captionRow->addItem(new QYkWidget::VSItem(12));
    column->addLayout(captionRow);
    column->addSpacing(18);

    auto* selectRow = new QYkWidget::HBLayout();
    selectRow->addSpacerItem(new QSpacerItem(40, 18, QSizePolicy::Fixed, QSizePolicy::Fixed));
    // The image order must match SelectAll: none, all, some. StateFor and the click handlers read
    // the selection back from this index.
    m_selectAllBox = new QYkWidget::IButton(
        QStringList{QStringLiteral(":/UI/btn_check-button_unsel.png"), QStringLiteral(":/UI/btn_check-button_sel.png"),
                    QStringLiteral(":/UI/AddDev/btn_check-button_single.png")},
        page);
    m_selectAllBox->SetImageIndex(NoneSelected);
    m_selectAllBox->setFixedSize(18, 18);
    selectRow->addWidget(m_selectAllBox);
    selectRow->addSpacing(8);
    selectRow->addWidget(PageText(tr("全选"), QStringLiteral("#333333"), page));
    selectRow->addItem(new QYkWidget::VSItem(18));
    column->addLayout(selectRow);
    column->addSpacing(16);

    auto* areaRow = new QYkWidget::HBLayout();
    areaRow->addItem(new QYkWidget::HSItem(40));
    auto* area = new QYkWidget::Widget(page);
    area->setFixedSize(SearchDevItem::kGridAreaWidth, SearchDevItem::kGridAreaHeight);
    area->SetBackgroundColor(QStringLiteral("#FBFBFB"));
    auto* scroll = new ScrollArea(area);
    scroll->setFixedSize(SearchDevItem::kGridAreaWidth, SearchDevItem::kGridAreaHeight);
    // GridContentSize never exceeds the area's width, with 488 px for four tiles and 640 px from
    // five on, so only vertical scrolling is needed.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* areaColumn = new QYkWidget::VBLayout(area);
    areaColumn->addWidget(scroll);
    // Created without a parent; setWidget below hands it to the scroll area.
    m_tileContent = new QYkWidget::Widget();
    m_tileContent->SetBackgroundColor(QStringLiteral("#FBFBFB"));
    m_tileContent->setFixedSize(SearchDevItem::kGridAreaWidth, SearchDevItem::kGridAreaHeight);
    m_tileGrid = new QYkWidget::GLayout(m_tileContent);
    m_tileGrid->setContentsMargins(4, 10, 4, 10);
    m_tileGrid->setHorizontalSpacing(15);
    m_tileGrid->setVerticalSpacing(15);
    scroll->setWidget(m_tileContent);
    areaRow->addWidget(area);
    areaRow->addItem(new QYkWidget::HSItem(40));
    column->addLayout(areaRow);
    column->addSpacing(36);

    auto* buttonRow = new QYkWidget::HBLayout();
    buttonRow->addItem(new QYkWidget::FSItem());
    m_searchAgainButton = RoundButton(tr("重新搜索"), page);
    m_searchAgainButton->SetFlat(true, false);
    buttonRow->addWidget(m_searchAgainButton);
    buttonRow->addSpacing(40);
    m_lanAddButton = RoundButton(tr("添加设备"), page);
    buttonRow->addWidget(m_lanAddButton);
    buttonRow->addItem(new QYkWidget::FSItem());
    column->addLayout(buttonRow);
    column->addSpacing(24);
    return page;
}

QWidget* AddDevView::BuildNoDevicePage()
{
    auto* page = new QYkWidget::Widget(this);
    page->SetBackgroundColor(QStringLiteral("#ffffff"));
    auto* column = new QYkWidget::VBLayout(page);
    column->addSpacing(116);
    auto* picture = new QYkWidget::Image(page);
    picture->SetImage(QStringLiteral(":/UI/AddDev/add-device_img_null.png"));
    picture->setFixedSize(118, 76);
    AddCentred(column, picture);
    column->addSpacing(16);
    AddCentred(column, PageText(tr("局域网无设备!"), QStringLiteral("#999999"), page));
    column->addSpacing(146);
    m_emptyPageButton = RoundButton(tr("重新搜索"), page);
    AddCentred(column, m_emptyPageButton);
    column->addItem(new QYkWidget::FSItem());
    return page;
}

QWidget* AddDevView::BuildIdPage()
{
    auto* page = new QYkWidget::Widget(this);
    auto* column = new QYkWidget::VBLayout(page);
    column->addSpacing(92);
    auto* picture = new QYkWidget::Image(page);
    picture->SetImage(QStringLiteral(":/UI/AddDev/add-device_img_id.png"));
    picture->setFixedSize(228, 108);
    AddCentred(column, picture);
    column->addSpacing(32);

    m_idInput = new QYkWidget::TextInput(page);
    m_idInput->setFixedSize(295, 42);
    m_idInput->SetRadius(8);
    m_idInput->SetFontSize(12);
    m_idInput->SetPadding(16);
    m_idInput->SetColors(
        {QColor("#EDEDED"), QColor("#1795ff"), QColor("#333333"), QColor("#cccccc")});
    m_idInput->setPlaceholderText(tr("请输入设备ID"));
    m_idInput->setMaxLength(kIdMaxLength);
    m_idInput->setAttribute(Qt::WA_InputMethodEnabled, false);
    // All zeros stay in the field as incomplete input, so return does not submit them.
    m_idInput->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("(^[0-9]*[1-9][0-9]*$)|^[\n]*$")), m_idInput));
    AddCentred(column, m_idInput);
    column->addSpacing(92);
    m_idAddButton = RoundButton(tr("添加设备"), page);
    // textChanged has not fired for the empty field yet, so the starting state is set by hand.
    m_idAddButton->SetDisabled(true, false);
    AddCentred(column, m_idAddButton);
    column->addSpacing(24);

    // Id 0 names no device: only a complete match, which has a non-zero digit, can be added.
    connect(m_idInput, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Both tests are needed: 1234567 passes the validator but is too short, and 00000000 is
        // long enough but incomplete. The length test also covers the empty text, which the
        // pattern accepts.
        m_idAddButton->SetDisabled(text.size() < kIdMinLength || !m_idInput->hasAcceptableInput(), false);
    });
    // Return goes through the button, so its disabled state applies here too: click() on a
    // disabled button does nothing.
    connect(m_idInput, &QLineEdit::returnPressed, m_idAddButton, &QAbstractButton::click);
    connect(m_idAddButton, &QAbstractButton::clicked, this, &AddDevView::OnIdAddClicked);
    return page;
}

void AddDevView::ConnectSearch()
{
    connect(m_lanAddButton, &QAbstractButton::clicked, this, &AddDevView::EmitAddList);
    connect(m_searchAgainButton, &QAbstractButton::clicked, m_search.get(), &SearchDevSystem::Start);
    // Forwards to the other button instead of calling Start(), so both share one path and the same
    // disabled state.
    connect(m_emptyPageButton, &QAbstractButton::clicked, m_searchAgainButton, &QAbstractButton::click);
    // Start() emits devListChanged first, and the rebuild from the emptied list selects the
    // NoDevice page. This later signal then puts the Searching page in front.
    connect(m_search.get(), &SearchDevSystem::started, this, [this] {
        m_searchAgainButton->SetDisabled(true, true);
        m_lanAddButton->SetDisabled(true, true);
        m_lanPageStack->setCurrentIndex(Searching);
    });
    // Emitted on the search thread. Passing this as the context makes Qt queue the lambda to the
    // GUI thread, where the widgets may be touched; keep it in the call.
    connect(m_search.get(), &SearchDevSystem::finished, this, [this] {
        m_searchAgainButton->SetDisabled(false, true);
        m_lanAddButton->SetDisabled(false, true);
    });
    // Runs directly when Start() or setDevList() emits on the GUI thread, and queued when the end
    // of a search does.
    connect(m_search.get(), &SearchDevSystem::devListChanged, this, &AddDevView::RebuildTiles);
    connect(m_selectAllBox, &QAbstractButton::clicked, this, &AddDevView::OnSelectAllClicked);
    connect(this, &AddDevView::existIDListChanged, this, &AddDevView::RefreshTileStates);
}

// The existing list is checked first, so a device already added is never preselected. Otherwise
// the tile is Selected only while the box shows AllSelected; NoneSelected and SomeSelected both
// give NotSelected.
int AddDevView::StateFor(int id) const
{
    if (m_existIDList.contains(id))
        return SearchDevItem::AlreadyAdded;
    return m_selectAllBox->GetImageIndex() == AllSelected ? SearchDevItem::Selected : SearchDevItem::NotSelected;
}

// Replaces all tiles with one per device in the search's current list. Dropping the shared
// pointers deletes the old tiles, and a deleted widget leaves its layout and parent by itself. The
// select-all box is not reset, so with AllSelected the new tiles start out selected.
void AddDevView::RebuildTiles()
{
    m_results.clear();
    m_tiles.clear();
    // A private copy, so the handlers can read it without the search's lock while the search
    // thread appends.
    m_results = m_search->devList();
    m_lanPageStack->setCurrentIndex(ResultList);
    m_lanPageStack->setCurrentIndex(m_results.isEmpty() ? NoDevice : ResultList);
    for (int i = 0; i < m_results.size(); ++i) {
        const Info& result = m_results.at(i);
        QSharedPointer<SearchDevItem> tile(new SearchDevItem(this));
        tile->setFixedSize(SearchDevItem::kTileSize, SearchDevItem::kTileSize);
        tile->setId(result.id);
        tile->setIp(QString::fromStdString(result.ip));
        tile->setMac(QString::fromStdString(result.mac));
        tile->setState(static_cast<SearchDevItem::State>(StateFor(result.id)));
        m_tiles.append(tile);
        // Fills row by row in five columns: the eighth tile, i = 7, lands in row 1, column 2.
        m_tileGrid->addWidget(tile.data(), i / SearchDevItem::kGridColumns, i % SearchDevItem::kGridColumns);
        SearchDevItem* raw = tile.data();
        // Captures the raw pointer: a shared one held in the tile's own connection would keep the
        // tile alive for good.
        connect(raw, &SearchDevItem::clicked, this, [this, raw] { OnTileClicked(raw); });
    }
    if (!m_results.isEmpty())
        m_tileContent->setFixedSize(SearchDevItem::GridContentSize(m_results.size()));
}

// Toggles one tile and then brings the select-all box in line with the rest. A tile in state
// AlreadyAdded matches neither branch, so clicking it changes nothing.
void AddDevView::OnTileClicked(SearchDevItem* tile)
{
    const auto anyAt = [this](SearchDevItem::State state) {
        return std::any_of(m_tiles.cbegin(), m_tiles.cend(), [state](const auto& t) { return t->state() == state; });
    };
    if (tile->state() == SearchDevItem::NotSelected) {
        tile->setState(SearchDevItem::Selected);
        // The tile changes state before the scan, which includes it. Added tiles do not count:
        // with one added, one selected and one just clicked, no NotSelected tile is left and the
        // box shows AllSelected.
        m_selectAllBox->SetImageIndex(anyAt(SearchDevItem::NotSelected) ? SomeSelected : AllSelected);
    } else if (tile->state() == SearchDevItem::Selected) {
        tile->setState(SearchDevItem::NotSelected);
        m_selectAllBox->SetImageIndex(anyAt(SearchDevItem::Selected) ? SomeSelected : NoneSelected);
    }
}

// Only an empty box selects everything; from AllSelected or SomeSelected a click clears the
// selection. Tiles of existing devices are skipped, so they keep their badge.
void AddDevView::OnSelectAllClicked()
{
    const bool all = m_selectAllBox->GetImageIndex() == NoneSelected;
    m_selectAllBox->SetImageIndex(all ? AllSelected : NoneSelected);
    for (const auto& tile : m_tiles)
        if (!m_existIDList.contains(tile->id()))
            tile->setState(all ? SearchDevItem::Selected : SearchDevItem::NotSelected);
}

void AddDevView::RefreshTileStates()
{
    // Both bounds are checked because the two vectors are matched by index alone.
    for (int i = 0; i < m_results.size() && i < m_tiles.size(); ++i)
        m_tiles[i]->setState(static_cast<SearchDevItem::State>(StateFor(m_results.at(i).id)));
}

// Reached only through the enabled button, so the text holds 8 or 9 digits, at least one of them
// non-zero, and toInt() gives a positive id.
void AddDevView::OnIdAddClicked()
{
    const int id = m_idInput->text().toInt();
    if (m_existIDList.contains(id)) {
        // The signal takes a non-const reference, which a temporary cannot bind to. For a known id
        // the receiver gets false and an Info with no id filled in here.
        Info none;
        emit sigAddBtnClicked(false, none);
        return;
    }
    Info dev;
    dev.id = id;
    dev.userName = "admin";
    // dev is a local, so a receiver that needs it later must copy it.
    emit sigAddBtnClicked(true, dev);
}

// Collects the id, ip and port of each selected tile's device into maps with those keys. The
// signal goes out even when nothing is selected, so its receiver must accept an empty list.
void AddDevView::EmitAddList()
{
    QVariantList list;
    for (int i = 0; i < m_results.size() && i < m_tiles.size(); ++i) {
        if (m_tiles[i]->state() != SearchDevItem::Selected)
            continue;
        // Read from the result rather than the tile, which holds no port.
        const Info& result = m_results.at(i);
        list.append(QVariantMap{{QStringLiteral("id"), result.id},
                                {QStringLiteral("ip"), QString::fromStdString(result.ip)},
                                {QStringLiteral("port"), result.port}});
    }
    emit sigAddDev(list);
}
