/*
 * Implements two input fields with a drop-down list on a shared base. The base owns the selected
 * index, the rows, the arrow and the border animation, while each subclass lays out the parts and
 * fills the list. A click on a row is mapped to its index, SetCurrentIndex announces it, and the
 * subclass's ShowSelection turns it into visible text. The arrow's checked state and the list's
 * visibility follow each other, so either one can open or close the list.
 */
#include "CompositeWidget.h"

#include "appcommon/AppSettings.h"
#include "widgets/CheckBox.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Line.h"
#include "widgets/ListView.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"

#include <QDebug>
#include <QMouseEvent>

namespace {

const QString kRowText = QStringLiteral("#333333");

QYkWidget::Text* RowText(const QString& text)
{
    auto* label = new QYkWidget::Text(text);
    label->SetFontSize(16);
    label->SetColor(QColor(kRowText));
    return label;
}

}  // namespace

// The animation writes the borderColor property, so each of its steps goes through setBorderColor.
DropDownInput::DropDownInput(QWidget* parent, int radius, const QSize& dropDownSize)
    : QYkWidget::Widget(parent), m_radius(radius), m_animation(this, "borderColor")
{
    SetBorder(m_normalColor.name(), 0);
    SetRadius(radius);

    m_codeLabel = new QYkWidget::Text;
    m_codeLabel->SetFontSize(14);
    m_codeLabel->SetColor(QColor(kRowText));
    m_arrow = new QYkWidget::CheckBox(QStringLiteral(":/UI/login_icon_down_nor.png"),
                                      QStringLiteral(":/UI/login_icon_up_nor.png"), this);
    m_separator = new QYkWidget::Line(this);
    m_separator->SetVertical();
    m_separator->setFixedHeight(14);
    m_separator->SetColor(QColor(QStringLiteral("#EAEAEA")));

    // The list is a child of parent rather than of this field, so it can extend beyond the field's
    // own rectangle. With a null parent it would become a separate window.
    m_dropDown = new QYkWidget::Widget(parent);
    m_dropDown->hide();
    m_dropDown->setFixedSize(dropDownSize);
    m_dropDown->SetBorder(QStringLiteral("#4c84ff"), 1);
    m_dropDown->SetBoxColor(QStringLiteral("#ffffff"));
    m_dropDown->SetRadii(0, 0, radius, radius);
    auto* column = new QYkWidget::VBLayout(m_dropDown);
    m_listView = new QYkWidget::ListView(m_dropDown);
    column->addWidget(m_listView);

    connect(m_arrow, &QYkWidget::CheckBox::checkedChanged, this, &DropDownInput::OnArrowChanged);
    connect(m_dropDown, &QYkWidget::Widget::visibilityChanged, this, &DropDownInput::OnDropDownVisibility);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

// Does no range check and emits even when the index is unchanged. Refilling the list with the same
// default index therefore still refreshes the text; ShowSelection does the range check.
void DropDownInput::SetCurrentIndex(int index)
{
    m_currentIndex = index;
    emit currentIndexChanged();
}

// Keeps the colour so that AnimateBorder can start from the one now showing. HexArgb carries the
// alpha along, which the plain name would drop.
void DropDownInput::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    SetBorder(color.name(QColor::HexArgb), 0);
    emit borderColorChanged();
}

// Hiding the list also unchecks the arrow, through OnDropDownVisibility.
void DropDownInput::HidePopup()
{
    m_dropDown->hide();
}

bool DropDownInput::IsPopupShown() const
{
    return m_dropDown->isVisible();
}

// The button itself shows no text: its string is empty and its text colours are transparent.
// SetComboList lays labels over it, and only the box colours react to the button's state.
QSharedPointer<QYkWidget::TButton> DropDownInput::MakeRow()
{
    QSharedPointer<QYkWidget::TButton> row(new QYkWidget::TButton(QString(), m_listView));
    row->setFixedSize(280, 36);
    row->SetRadius(0);
    QYkWidget::ButtonColors colors = QYkWidget::TButton::DefaultColors();
    colors.box = {QColor(QStringLiteral("#ffffff")), QColor(QStringLiteral("#eef0f5")),
                  QColor(QStringLiteral("#eef0f5")), QColor(Qt::transparent)};
    colors.border = {QColor(Qt::transparent), QColor(Qt::transparent), QColor(Qt::transparent), QColor(Qt::transparent)};
    colors.text = colors.border;
    colors.flatText = colors.border;
    row->SetColors(colors);
    return row;
}

// The list view is emptied while m_rows still keeps the buttons alive, since clearing m_rows can
// delete them. The map must be cleared with them because its keys are raw pointers to those
// buttons.
void DropDownInput::ClearRows()
{
    m_listView->clear();
    m_rows.clear();
    m_rowMap.clear();
}

// Storing the shared pointer is what keeps the button alive, as the caller's copy ends with its
// loop pass. The index must be the row's position in m_codeList.
void DropDownInput::AddRow(const QSharedPointer<QYkWidget::TButton>& row, int index)
{
    m_listView->AddItemWidget(row.data());
    m_rows.append(row);
    m_rowMap.insert(row.data(), index);
}

// sender() is the clicked button only while its signal is being handled, so this must be called
// directly from the click handler. A click on the third row finds 2 in the map and selects index
// 2. The list closes even when no row is found.
void DropDownInput::OnRowClicked(const char* errorText)
{
    const auto found = m_rowMap.constFind(sender());
    if (found != m_rowMap.constEnd())
        SetCurrentIndex(found.value());
    else
        qDebug() << errorText;
    HidePopup();
}

// Starts from the current colour instead of the opposite end, so a change of state halfway through
// the 100 ms fade turns back without a jump.
void DropDownInput::AnimateBorder(bool active)
{
    m_animation.stop();
    m_animation.setEndValue(active ? m_activeColor : m_normalColor);
    m_animation.setDuration(100);
    m_animation.setStartValue(m_borderColor);
    m_animation.start();
}

void DropDownInput::OnArrowChanged()
{
    if (m_arrow->IsChecked()) {
        // The position is worked out at each opening, because the field may have moved. With the
        // field at y 200 and a height of 30, the list's top is at 239.
        m_dropDown->move(geometry().x() + 550, geometry().y() + height() + 9);
        m_dropDown->show();
        // Siblings created later would otherwise cover the list.
        m_dropDown->raise();
    } else {
        m_dropDown->hide();
    }
}

// Brings the arrow into line when the list was shown or hidden by something else, such as
// HidePopup. The IsChecked tests stop the loop: clicking the arrow runs OnArrowChanged, which then
// finds the list already in the wanted state.
void DropDownInput::OnDropDownVisibility(bool shown)
{
    if (shown) {
        if (!m_arrow->IsChecked())
            m_arrow->click();
        // While the list is open, the field rounds only the corners that the list leaves square.
        SetRadii(m_radius, m_radius, 0, 0);
    } else {
        if (m_arrow->IsChecked())
            m_arrow->click();
        SetRadius(m_radius);
    }
    update();
}

CompositeWidget::CompositeWidget(QWidget* parent) : DropDownInput(parent, 8, QSize(282, 170))
{
    auto* row = new QYkWidget::HBLayout(this);
    auto* codeBox = new QWidget(this);
    codeBox->setFixedWidth(36);
    auto* codeRow = new QYkWidget::HBLayout(codeBox);
    codeRow->addItem(new QYkWidget::FSItem);
    // Stands in until SetComboList selects a row.
    m_codeLabel->SetText(QStringLiteral("---"));
    codeRow->addWidget(m_codeLabel);
    codeRow->addItem(new QYkWidget::FSItem);
    row->addWidget(codeBox);
    row->addWidget(m_arrow);
    row->addItem(new QYkWidget::HSItem(4));
    row->addWidget(m_separator);
    m_lineEdit = new QYkWidget::TextInput(this);
    m_lineEdit->setFixedHeight(30);
    m_lineEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_lineEdit->SetPadding(8, 0);
    m_lineEdit->setPlaceholderText(QStringLiteral("---"));
    row->addWidget(m_lineEdit);
    m_listView->SetPaddings(10, 0, 0, 0);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(m_lineEdit, &QLineEdit::textChanged, this, &CompositeWidget::textChanged);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &CompositeWidget::returnPressed);
    connect(m_arrow, &QYkWidget::CheckBox::checkedChanged, this, &CompositeWidget::UpdateBorder);
    connect(m_lineEdit, &QYkWidget::TextInput::hasMouseChanged, this, &CompositeWidget::UpdateBorder);
    connect(m_lineEdit, &QYkWidget::TextInput::hasFocusChanged, this, &CompositeWidget::UpdateBorder);
    connect(this, &DropDownInput::currentIndexChanged, this, &CompositeWidget::ShowSelection);
}

void CompositeWidget::SetPlaceholderText(const QString& text)
{
    m_lineEdit->setPlaceholderText(text);
}

// QLineEdit does not take ownership, so the caller must keep the validator alive as long as the
// field uses it.
void CompositeWidget::SetValidator(const QValidator* validator)
{
    m_lineEdit->setValidator(validator);
}

// textChanged is emitted for this change too, not only for typing.
void CompositeWidget::SetText(const QString& text)
{
    m_lineEdit->setText(text);
}

void CompositeWidget::Clear()
{
    m_lineEdit->clear();
}

QString CompositeWidget::GetText() const
{
    return m_lineEdit->text();
}

// Drops the first character, so "+86" gives "86". An empty code gives an empty string.
QString CompositeWidget::GetCode() const
{
    return m_code.mid(1);
}

// Pairs codes and names by position. m_codeList has to be set before SetCurrentIndex, because
// ShowSelection reads it during that call.
void CompositeWidget::SetComboList(QStringList codeList, QStringList nameList)
{
    ClearRows();
    m_codeList = codeList;
    // The shorter list sets the number of rows: five codes and three names give three.
    for (int i = 0; i < codeList.size() && i < nameList.size(); ++i) {
        auto button = MakeRow();
        auto* rowLayout = new QYkWidget::HBLayout(button.data());
        rowLayout->addItem(new QSpacerItem(14, 36, QSizePolicy::Fixed, QSizePolicy::Fixed));
        rowLayout->addWidget(RowText(nameList[i]));
        rowLayout->addItem(new QYkWidget::HSItem(36));
        rowLayout->addWidget(RowText(codeList[i]));
        rowLayout->addItem(new QSpacerItem(13, 36, QSizePolicy::Fixed, QSizePolicy::Fixed));
        connect(button.data(), &QAbstractButton::clicked, this, [this] { OnRowClicked("btn click error"); });
        AddRow(button, i);
    }
    // The default code is shown where the list has it, so what shows is what is sent.
    const QString defaultCode = QStringLiteral("+86");
    const int defaultRow = codeList.indexOf(defaultCode);
    // indexOf gives -1 when the default is absent, and the third entry is chosen instead. For "+1"
    // and "+44" alone, index 2 is out of range, ShowSelection changes nothing, and the next test
    // sets m_code to "+86".
    SetCurrentIndex(defaultRow >= 0 ? defaultRow : 2);
    if (m_currentIndex >= codeList.size())
        m_code = defaultCode;
}

// An index outside the list leaves both the label and m_code at their previous values.
void CompositeWidget::ShowSelection()
{
    if (m_currentIndex >= 0 && m_currentIndex < m_codeList.size()) {
        m_codeLabel->SetText(m_codeList[m_currentIndex]);
        m_code = m_codeList[m_currentIndex];
    } else {
        qDebug() << "CompositeWidget error!";
    }
}

// Reads all three states afresh instead of trusting the signal that called it, so the border stays
// active while the field has focus even after the mouse has left.
void CompositeWidget::UpdateBorder()
{
    AnimateBorder(m_arrow->IsChecked() || m_lineEdit->underMouse() || m_lineEdit->hasFocus());
}

// Presses on the text input, anything inside it, or the separator go to the base class. Any other
// press, including one on empty space where childAt gives null, toggles the list. That press stays
// accepted, so Qt does not pass it on to the parent widget.
void CompositeWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget* child = childAt(event->pos());
    if (child == m_lineEdit || child == m_separator || (child && m_lineEdit->isAncestorOf(child))) {
        QYkWidget::Widget::mousePressEvent(event);
        return;
    }
    m_arrow->click();
}

RegionCompositeWidget::RegionCompositeWidget(QWidget* parent) : DropDownInput(parent, 4, QSize(282, 272))
{
    auto settings = AppSettings::Open();
    // A missing setting reads as 0 and gets the narrower caption box.
    const int language = settings->value(QStringLiteral("AppLanguage/language"), 0).toInt();
    auto* row = new QYkWidget::HBLayout(this);
    m_captionBox = new QWidget(this);
    m_captionBox->setFixedWidth(language == 2 ? 50 : 36);
    auto* captionRow = new QYkWidget::HBLayout(m_captionBox);
    captionRow->addItem(new QYkWidget::FSItem);
    m_codeLabel->SetText(tr("地区"));
    captionRow->addWidget(m_codeLabel);
    captionRow->addItem(new QYkWidget::FSItem);
    row->addWidget(m_captionBox);
    row->addWidget(m_arrow);
    row->addItem(new QYkWidget::HSItem(4));
    row->addWidget(m_separator);
    row->addItem(new QYkWidget::HSItem(10));
    m_regionText = new QYkWidget::Text(tr("中国大陆"), this);
    m_regionText->SetFontSize(14);
    m_regionText->SetColor(QColor(kRowText));
    row->addWidget(m_regionText);
    row->addItem(new QYkWidget::FSItem);
    m_listView->SetPaddings(9, 0, 0, 0);

    // There is no text input here, so the arrow alone decides the border.
    connect(m_arrow, &QYkWidget::CheckBox::checkedChanged, this, [this] { AnimateBorder(m_arrow->IsChecked()); });
    connect(this, &DropDownInput::currentIndexChanged, this, &RegionCompositeWidget::ShowSelection);
}

QString RegionCompositeWidget::RegionText() const
{
    return m_regionText->GetText();
}

// The width is fixed in the constructor: 50 for language 2, otherwise 36.
int RegionCompositeWidget::CaptionWidth() const
{
    return m_captionBox->width();
}

// The base's m_codeList holds region names here. An empty list still selects index 0, which fails
// the range test in ShowSelection, so the region text stays as it was.
void RegionCompositeWidget::SetComboList(QStringList regionList)
{
    ClearRows();
    m_codeList = regionList;
    for (int i = 0; i < regionList.size(); ++i) {
        auto button = MakeRow();
        auto* rowLayout = new QYkWidget::HBLayout(button.data());
        rowLayout->addItem(new QSpacerItem(14, 36, QSizePolicy::Fixed, QSizePolicy::Fixed));
        rowLayout->addWidget(RowText(regionList[i]));
        rowLayout->addItem(new QSpacerItem(0, 36, QSizePolicy::Expanding, QSizePolicy::Fixed));
        connect(button.data(), &QAbstractButton::clicked, this, [this] { OnRowClicked("btn failed"); });
        AddRow(button, i);
    }
    SetCurrentIndex(0);
}

void RegionCompositeWidget::ShowSelection()
{
    if (m_currentIndex >= 0 && m_currentIndex < m_codeList.size())
        m_regionText->SetText(m_codeList[m_currentIndex]);
    else
        qDebug() << "CompositeWidget failed!";
}

// Here only the caption box, its label and the arrow toggle the list; presses on the region text
// or empty space go to the base class. childAt returns the innermost widget, so the label has to
// be tested as well as the box around it.
void RegionCompositeWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget* child = childAt(event->pos());
    if (child == m_codeLabel || child == m_arrow || child == m_captionBox) {
        m_arrow->click();
        return;
    }
    QYkWidget::Widget::mousePressEvent(event);
}
