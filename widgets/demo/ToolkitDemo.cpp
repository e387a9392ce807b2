/*
 * Builds a sample window in its constructor and can render that window to an image. The
 * constructor creates and configures the controls first, then arranges them in one vertical column
 * of rows, and installs the column last. Most controls start without a parent and get one from Qt
 * when their layout is installed on a widget. Snapshot relies on the finished layout and pumps the
 * event loop, so it belongs on the GUI thread.
 */
#include "ToolkitDemo.h"

#include "widgets/CheckBox.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/ITButton.h"
#include "widgets/Line.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/TitleBar.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QApplication>
#include <QPainter>

using namespace QYkWidget;

namespace {
constexpr int kMargin = 28;

// Returns a layout without a parent, which the caller must add to another layout. The margin comes
// first and a gap follows each widget, so with gap 12 the 96 pixel buttons start at 28, 136 and
// 244 from the row's left edge.
HBLayout* Row(std::initializer_list<QWidget*> widgets, int gap)
{
    auto* row = new HBLayout();
    row->addItem(new HSItem(kMargin));
    for (QWidget* w : widgets) {
        row->addWidget(w);
        row->addItem(new HSItem(gap));
    }
    // Takes the leftover width, so the widgets stay packed to the left and the gap after the last
    // one does not show.
    row->addItem(new FSItem());
    return row;
}

Widget* Panel(const QString& caption, const QString& box, const QString& border, int r0, int r1, int r2, int r3)
{
    auto* panel = new Widget();
    panel->setFixedSize(120, 56);
    panel->SetBoxColor(box);
    panel->SetBorder(border, 1);
    panel->SetRadii(r0, r1, r2, r3);
    auto* text = new Text(caption);
    text->SetFontSize(13);
    text->SetColor(QColor(border));
    auto* layout = new HBLayout();
    // Equal expanding spacers on both sides keep the caption centred in the fixed 120 pixel width.
    layout->addItem(new FSItem());
    layout->addWidget(text);
    layout->addItem(new FSItem());
    panel->setLayout(layout);
    return panel;
}
}  // namespace

ToolkitDemo::ToolkitDemo(QWidget* parent) : Window(QSize(480, 360), parent)
{
    setWindowTitle(QStringLiteral("QYkWidget"));
    SetBackgroundColor(QStringLiteral("#ffffff"));
    SetDoubleClickMaximize(true);

    m_titleBar = new TitleBar(QString::fromUtf8("工具包演示 Toolkit"), 16, kMargin, ":/UI/top_btn_minimizes.png",
                              ":/UI/top_btn_maximizes.png", ":/UI/top_btn_reduction.png", ":/UI/top_btn_close.png",
                              16, this);
    m_titleBar->SetTitleBold();
    m_titleBar->SetBackgroundColor(QStringLiteral("#F4F7F9"));
    AddMoveWidget(m_titleBar);
    connect(m_titleBar, &TitleBar::sigClose, this, &QWidget::close);

    auto* label = new Text(QString::fromUtf8("设备名称 Device name"));
    label->SetFontSize(14);
    m_input = new TextInput();
    m_input->setFixedSize(300, 36);
    m_input->setPlaceholderText(QString::fromUtf8("请输入设备名称"));
    m_input->setText(QString::fromUtf8("客厅摄像头 Living room"));

    auto* ok = new TButton(QString::fromUtf8("确定"));
    ok->setFixedSize(96, 36);
    auto* cancel = new TButton(QString::fromUtf8("取消"));
    cancel->setFixedSize(96, 36);
    // The second argument turns the colour animation off, so the button does not fade into its
    // flat look.
    cancel->SetFlat(true, false);
    auto* disabled = new TButton(QString::fromUtf8("禁用"));
    disabled->setFixedSize(96, 36);
    disabled->SetDisabled(true, false);
    auto* link = new TButton(QString::fromUtf8("忘记密码?"));
    link->SetColors(TButton::PresetColors());
    link->SetUnderline(true);
    // Only the height is fixed below; the width is set during painting, to the text plus 2 pixels
    // on each side.
    link->SetAutoWidth(true, 2);
    link->setFixedHeight(36);

    auto* save = new ITButton(":/UI/btn_check-button_sel.png", QString::fromUtf8("保存"), 6);
    save->setFixedSize(96, 36);
    save->SetColors(ITButton::PresetColors());
    save->SetBorderVisible(true);
    auto* remember = new CheckBox(":/UI/btn_check-button_nor.png", ":/UI/btn_check-button_sel.png");
    remember->SetChecked(true);
    auto* rememberText = new Text(QString::fromUtf8("记住密码"));
    rememberText->SetFontSize(14);
    auto* closeIcon = new IButton(":/UI/tiips_icon_cancel.png");

    auto* line = new Line();
    line->SetColor(QColor("#e6e6e6"));
    line->SetHorizontal();

    auto* column = new VBLayout();
    column->addWidget(m_titleBar);
    column->addItem(new VSItem(22));
    column->addLayout(Row({label}, 0));
    column->addItem(new VSItem(10));
    column->addLayout(Row({m_input}, 0));
    column->addItem(new VSItem(20));
    column->addLayout(Row({ok, cancel, disabled, link}, 12));
    column->addItem(new VSItem(16));
    column->addLayout(Row({save, remember, rememberText, closeIcon}, 12));
    column->addItem(new VSItem(18));
    // Built by hand because the line itself must stretch between the margins; the expanding spacer
    // that Row adds would compete with it for the width.
    auto* lineRow = new HBLayout();
    lineRow->addItem(new HSItem(kMargin));
    lineRow->addWidget(line);
    lineRow->addItem(new HSItem(kMargin));
    column->addLayout(lineRow);
    column->addItem(new VSItem(18));
    column->addLayout(Row({Panel(QString::fromUtf8("圆角 8"), "#EAF4FF", "#0080FF", 8, 8, 8, 8),
                           Panel(QString::fromUtf8("上圆下方"), "#FFF4E5", "#E58A00", 16, 16, 0, 0),
                           Panel(QString::fromUtf8("斜角"), "#EAF7EE", "#2E9E55", 20, 0, 0, 20)},
                          16));
    // Collects spare height at the bottom.
    column->addItem(new FSItem());
    AddLayout(column);
}

QImage ToolkitDemo::Snapshot()
{
    // Labels settle on their text over the first paints.
    for (int i = 0; i < 3; ++i) {
        grab();
        // Handles the layout requests and repaints that a grab can post, such as after a width
        // fixed while painting, before the next grab.
        QApplication::processEvents();
    }
    const QImage window = grab().toImage();
    constexpr int kBackdrop = 24;
    // Adds the backdrop on all four sides: a 480 x 360 grab gives a 528 x 408 image. The alpha
    // format lets translucent window pixels blend with the fill.
    QImage shot(window.size() + QSize(2 * kBackdrop, 2 * kBackdrop), QImage::Format_ARGB32_Premultiplied);
    shot.fill(QColor("#dfe4ea"));
    QPainter painter(&shot);
    painter.drawImage(kBackdrop, kBackdrop, window);
    painter.end();
    // The backdrop is opaque, so dropping the alpha channel loses nothing.
    return shot.convertToFormat(QImage::Format_RGB32);
}
