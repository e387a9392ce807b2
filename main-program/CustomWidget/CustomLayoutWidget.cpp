/*
 * Shows the stored layouts as a grid of tiles and routes the clicks on them. The constructor
 * builds header, tile area and button row first, because refreshItem() needs the panel, the grid
 * and both buttons. A click selects a tile and enables editing, a double click emits loadLayout
 * and closes the pop-up, and the editors report sigSave or sigDelete, on which refreshItem() reads
 * the store again. Tiles and editors are held by shared pointers here, so clearing or replacing a
 * pointer destroys the widget.
 */
#include "CustomLayoutWidget.h"

#include "AddCustomLayoutWidget.h"
#include "CustomLayoutItem.h"
#include "CustomLayoutStore.h"
#include "MenuParts.h"
#include "SettingsLanguage.h"
#include "widgets/ButtonColors.h"
#include "widgets/FSItem.h"
#include "widgets/GLayout.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/ITButton.h"
#include "widgets/Line.h"
#include "widgets/OffscreenPainter.h"
#include "widgets/ScrollArea.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QSettings>

namespace {
constexpr int kColumns = 3;
constexpr int kTileStep = 82;  // a 66 px tile and 16 px of spacing
constexpr int kAreaWidth = 264;
constexpr int kAreaHeight = 190;
constexpr int kHeaderHeight = 41;

// The panel holding n tiles: up to a full row it hugs them, then takes the area's width.
QSize TilePanelSize(int n)
{
    // Two tiles give 2 * 82 + 16 = 180 px by 98 px. Four give the full 264 px and, in two rows, a
    // height of 180 px, which still fits the area's 190 px. With no tiles the panel is 16 by 16
    // px.
    const int width = n < kColumns ? n * kTileStep + 16 : kAreaWidth;
    const int rows = (n + kColumns - 1) / kColumns;
    return QSize(width, rows * kTileStep + 16);
}

QYkWidget::ITButton* MakeFooterButton(const QString& image, const QString& text, QWidget* popup)
{
    auto* button = new QYkWidget::ITButton(image, text, 4, popup);
    const QYkWidget::ButtonColors transparent;
    const QYkWidget::ButtonColors::Group textColors{QColor("#666666"), QColor("#0180FF"), QColor("#0073E5"),
                                                    QColor("#D3D3D3")};
    // Box and border colours stay those of a default ButtonColors; only the two text groups are
    // replaced, both with the same colours.
    button->SetColors(QYkWidget::ButtonColors(transparent.box, transparent.border, textColors, textColors));
    button->SetFontSize(14);
    button->SetAutoWidth(true, 0);
    button->SetBorderVisible(false);
    button->SetFlat(true, false);
    return button;
}

}  // namespace

CustomLayoutWidget::CustomLayoutWidget(int userId, QWidget* parent)
    : Widget(parent),
      m_userId(userId),
      m_language(SettingsLanguage::Read()),
      m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quintavo"),
                                             QStringLiteral("Vyr")))
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (m_language == SettingsLanguage::kEnglish)
        setFixedSize(300 + 2 * m_shadowWidth, 286 + 2 * m_shadowWidth);
    else
        setFixedSize(276, 286);

    auto* column = new QYkWidget::VBLayout();
    column->addItem(new QYkWidget::VSItem(m_shadowWidth));
    column->addWidget(MakeHeader());
    // Centred between the shadow bands, also in the wider English pop-up.
    column->addWidget(MakeTileArea(), 0, Qt::AlignHCenter);
    auto* line = new QYkWidget::Line(this);
    line->SetColor(QColor(QStringLiteral("#E5E5E5")));
    line->setFixedSize(kAreaWidth, 1);
    column->addWidget(line, 0, Qt::AlignHCenter);
    column->addLayout(MakeButtonRow());
    column->addItem(new QYkWidget::FSItem());
    setLayout(column);

    refreshItem();
}

// Defined here because deleting the QSettings held by the unique_ptr needs the complete type,
// which the header only declares.
CustomLayoutWidget::~CustomLayoutWidget() = default;

QWidget* CustomLayoutWidget::MakeHeader()
{
    auto* header = new QWidget(this);
    // The row sets no background of its own; paintEvent() draws the band under it with the same
    // kHeaderHeight.
    header->setFixedHeight(kHeaderHeight);
    auto* title = new QYkWidget::Text(tr("自定义窗口"), header);
    title->SetBold();
    title->SetFontSize(14);
    title->SetColor(QColor(QStringLiteral("#5E5E5E")));
    auto* close = new QYkWidget::IButton(QStringLiteral(":/UI/top_btn_close.png"), header);
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::HSItem(98));
    row->addWidget(title);
    row->addItem(new QYkWidget::FSItem());
    row->addWidget(close);
    row->addItem(new QYkWidget::HSItem(10));
    header->setLayout(row);
    return header;
}

QWidget* CustomLayoutWidget::MakeTileArea()
{
    auto* area = new ScrollArea(this);
    area->setFixedSize(kAreaWidth, kAreaHeight);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tilePanel = new QYkWidget::Widget();
    m_tilePanel->SetBackgroundColor(QStringLiteral("#FFFFFF"));
    m_tileGrid = new QYkWidget::GLayout();
    // TilePanelSize() counts on these values: one margin of 16 px, then 82 px per tile with the
    // spacing or margin to its right. A change here needs kTileStep changed as well.
    m_tileGrid->setContentsMargins(16, 16, 16, 16);
    m_tileGrid->setHorizontalSpacing(16);
    m_tileGrid->setVerticalSpacing(16);
    m_tilePanel->setLayout(m_tileGrid);
    area->setWidget(m_tilePanel);
    return area;
}

QLayout* CustomLayoutWidget::MakeButtonRow()
{
    m_addButton = MakeFooterButton(QStringLiteral(":/UI/rightclick_btn_add-group.png"), tr("添加窗口"), this);
    m_editButton = MakeFooterButton(QStringLiteral(":/UI/previewing_btn_edit.png"), tr("编辑窗口"), this);
    m_editButton->SetDisabled(true, false);
    connect(m_addButton, &QAbstractButton::clicked, this,
            [this] { OpenEditor(m_addEditor, QString(), false); });
    connect(m_editButton, &QAbstractButton::clicked, this,
            [this] { OpenEditor(m_editEditor, m_selectedName, true); });

    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::VSItem(41));
    row->addItem(new QYkWidget::FSItem());
    row->addWidget(m_addButton);
    row->addItem(new QYkWidget::HSItem(34));
    row->addWidget(m_editButton);
    row->addItem(new QYkWidget::HSItem(23));
    return row;
}

void CustomLayoutWidget::refreshItem()
{
    // Destroying the old tiles also takes them out of the panel and the grid, so the new ones can
    // fill the cells from (0, 0) again. This must not run from a tile's own signal, because the
    // sender would be deleted while it is still emitting.
    m_tiles.clear();
    const QVariantList layouts = CustomLayoutStore::Read(*m_settings, m_userId);
    for (int i = 0; i < layouts.size(); ++i) {
        auto tile = std::make_shared<CustomLayoutItem>(m_tilePanel);
        tile->SetName(CustomLayoutStore::NameOf(layouts.at(i)));
        m_tileGrid->addWidget(tile.get(), i / kColumns, i % kColumns);
        connect(tile.get(), &CustomLayoutItem::clicked, this, &CustomLayoutWidget::OnTileClicked);
        connect(tile.get(), &CustomLayoutItem::doubleClicked, this, &CustomLayoutWidget::OnTileDoubleClicked);
        m_tiles.push_back(std::move(tile));
    }
    m_tilePanel->setFixedSize(TilePanelSize(static_cast<int>(m_tiles.size())));
    // m_selectedName keeps its old value; with edit disabled it stays unused until a click on a
    // tile sets it again.
    m_editButton->SetDisabled(true, true);
    m_addButton->SetDisabled(m_tiles.size() >= static_cast<size_t>(CustomLayoutStore::kMaxLayouts), true);
}

void CustomLayoutWidget::OnTileClicked(const QString& name)
{
    m_selectedName = name;
    m_editButton->SetDisabled(false, true);
    // Comparing the sender rather than the name selects a single tile even if two share a name.
    // Called directly, not through a signal, sender() would be null and no tile would be selected.
    auto* clicked = sender();
    for (const std::shared_ptr<CustomLayoutItem>& tile : m_tiles)
        tile->setState(tile.get() == clicked ? CustomLayoutItem::Selected : CustomLayoutItem::NotSelected);
}

void CustomLayoutWidget::OnTileDoubleClicked(const QString& name)
{
    // The page hears loadLayout before closed, which close() brings about through closeEvent().
    emit loadLayout(name);
    close();
}

void CustomLayoutWidget::OpenEditor(std::shared_ptr<AddCustomLayoutWidget>& editor, const QString& name, bool isEdit)
{
    // The slot is a reference to a member, so add and edit each keep an editor of their own. A
    // visible editor is only raised: it stays on the layout it was opened for, and the name passed
    // in is ignored.
    if (editor && editor->isVisible()) {
        editor->raise();
        return;
    }
    editor.reset();
    editor = std::make_shared<AddCustomLayoutWidget>(m_userId, name, isEdit, nullptr);
    // Modality and flags are set before show(): a new modality does not take effect on a window
    // already visible, and setWindowFlags() hides one.
    editor->setWindowModality(Qt::ApplicationModal);
    editor->setWindowFlags(editor->windowFlags() | Qt::Dialog);
    connect(editor.get(), &AddCustomLayoutWidget::sigSave, this, &CustomLayoutWidget::refreshItem);
    if (isEdit)
        connect(editor.get(), &AddCustomLayoutWidget::sigDelete, this, &CustomLayoutWidget::refreshItem);
    editor->show();
}

void CustomLayoutWidget::paintEvent(QPaintEvent*)
{
    QYkWidget::OffscreenPainter offscreen(this);
    QPainter& painter = offscreen.painter();
    MenuParts::PaintShadowPanel(painter, size(), m_shadowWidth, m_radius);
    // The header band: rounded at the top, square where it meets the list.
    const QRectF band(m_shadowWidth, m_shadowWidth, width() - 2 * m_shadowWidth, kHeaderHeight);
    QPainterPath path;
    // The two shapes overlap from m_radius below the band's top, y = 14, down to its end at y =
    // 47. Winding fill merges them; under the default odd-even rule the overlap would stay
    // unpainted.
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(band, m_radius, m_radius);
    path.addRect(band.adjusted(0, m_radius, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#F4F7F9")));
    painter.drawPath(path);
}

void CustomLayoutWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void CustomLayoutWidget::closeEvent(QCloseEvent* event)
{
    emit closed();
    Widget::closeEvent(event);
}
