/*
 * Assembles confirm dialogs from shared pieces, so that their measurements live in one place. A
 * dialog calls Frame first and gets back the main column; the row helpers then append to that
 * column, so the order of calls is the order on screen from top to bottom. Widgets get the dialog
 * as parent, while the layouts are handed to the column. No state is kept between calls.
 */
#include "DialogParts.h"

#include "TextHintWidget.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TitleBar.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Window.h"

#include <QIcon>

namespace DialogParts {

namespace {
constexpr int kTitleHeight = 48;
constexpr int kTitleFontSize = 16;
constexpr int kButtonWidth = 94;
// Also the minimum height of the rows built by AddButtonRow and AddRightButtonRow.
constexpr int kButtonHeight = 36;
}  // namespace

TitleStyle StandardTitle()
{
    return TitleStyle{QStringLiteral(":/UI/top_btn_close.png"), 16, true, true, QStringLiteral("#F4F7F9")};
}

QYkWidget::VBLayout* Frame(QYkWidget::Window* dialog, const QSize& fixedSize, const QString& title, int leftSpace,
                           const TitleStyle& style, bool movable)
{
    dialog->setWindowIcon(QIcon(QStringLiteral(":/UI/icon.ico")));
    dialog->SetBackgroundColor(QStringLiteral("#ffffff"));
    // The plain QWidget size: the shadow band lies inside it rather than around it.
    dialog->setFixedSize(fixedSize);
    // The column is attached to the dialog before anything is put in it, so callers only append
    // and must not set another layout.
    auto* column = new QYkWidget::VBLayout();
    dialog->AddLayout(column);

    auto* bar = new QYkWidget::TitleBar(title, kTitleFontSize, leftSpace, QString(), QString(), QString(),
                                        style.closeImage, style.buttonSpace, dialog);
    bar->setFixedHeight(kTitleHeight);
    if (style.bold)
        bar->SetTitleBold();
    if (style.titleFont16)
        bar->SetTitleFontSize(kTitleFontSize);
    bar->SetBackgroundColor(style.background);
    // Without this registration the bar is not made a drag handle, which is how a dialog stays in
    // place.
    if (movable)
        dialog->AddMoveWidget(bar);
    column->addWidget(bar);
    QObject::connect(bar, &QYkWidget::TitleBar::sigClose, dialog, &QWidget::close);
    return column;
}

void AddGap(QBoxLayout* column, int height)
{
    column->addItem(new QYkWidget::VSItem(height));
}

QYkWidget::Text* AddLabelRow(QWidget* dialog, QBoxLayout* column, int left, const QString& text, int px,
                             const QString& color, int tailHeight)
{
    auto* label = new QYkWidget::Text(text, dialog);
    label->SetFontSize(px);
    label->SetColor(QColor(color));
    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::HSItem(left));
    row->addWidget(label);
    // A positive tail sets a minimum row height; with 0 the flexible item takes the spare width
    // instead, which keeps the label at the left.
    if (tailHeight > 0)
        row->addItem(new QYkWidget::VSItem(tailHeight));
    else
        row->addItem(new QYkWidget::FSItem());
    column->addLayout(row);
    return label;
}

QYkWidget::TButton* MakeButton(const QString& caption, QWidget* dialog, bool flat)
{
    auto* button = new QYkWidget::TButton(caption, dialog);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    if (flat)
        button->SetFlat(true, true);
    return button;
}

QYkWidget::TButton* MakeRoundButton(const QString& caption, QWidget* dialog)
{
    auto* button = new QYkWidget::TButton(caption, dialog);
    button->setFixedSize(88, 36);
    button->SetRadius(18);
    return button;
}

// Starts from the preset and overwrites three of its colour sets, so whatever else the preset
// holds stays as it is. Each fill gives one colour to all entries of a set, which is why the look
// does not change between states.
QYkWidget::ButtonColors RemoveColors()
{
    QYkWidget::ButtonColors colors = QYkWidget::TButton::PresetColors();
    const QColor orange(QStringLiteral("#F78438"));
    colors.box.fill(QColor(Qt::transparent));
    colors.border.fill(orange);
    colors.flatText.fill(orange);
    return colors;
}

TextHintWidget* MakeHint(const QString& text, QWidget* dialog)
{
    auto* hint = new TextHintWidget(text, 12, dialog);
    hint->SetOpacity(0.5);
    return hint;
}

// The position is in the dialog's coordinates, so the hint must be its child, as MakeHint makes
// it. It is worked out anew on each call from the current sizes: a hint 200 wide in a dialog 440
// wide goes to x = 120. A later resize does not move it.
void ShowCentred(TextHintWidget* hint, QWidget* dialog)
{
    hint->move((dialog->width() - hint->width()) / 2, (dialog->height() - hint->height()) / 2);
    hint->raise();
    hint->ShowHint();
}

// The fixed gaps and two buttons of 94 take 60 + 94 + 94 + 68 = 316, so a width of 440 leaves at
// most 124 between the buttons.
void AddButtonRow(QBoxLayout* column, QWidget* left, QWidget* right)
{
    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::HSItem(60));
    row->addWidget(left);
    row->addItem(new QYkWidget::VSItem(kButtonHeight));
    row->addWidget(right);
    row->addItem(new QYkWidget::HSItem(68));
    column->addLayout(row);
}

// Two buttons of 94 and the gap of 104 take 292; the flexible items at both ends share the rest,
// which centres the pair.
void AddCentredButtonRow(QBoxLayout* column, QWidget* left, QWidget* right)
{
    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::FSItem());
    row->addWidget(left);
    row->addItem(new QYkWidget::HSItem(104));
    row->addWidget(right);
    row->addItem(new QYkWidget::FSItem());
    column->addLayout(row);
}

// The height gap comes before the button, so the button sits at the right, held off the edge by
// the fixed gap.
void AddRightButtonRow(QBoxLayout* column, QWidget* button, int right)
{
    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::VSItem(kButtonHeight));
    row->addWidget(button);
    row->addItem(new QYkWidget::HSItem(right));
    column->addLayout(row);
}

}  // namespace DialogParts
