#pragma once
// The login program's composite inputs, each with a drop-down list below it that floats over
// the window given as parent: CompositeWidget (country calling code and phone number) and
// RegionCompositeWidget (a region chooser). GUI thread only.
#include "widgets/Widget.h"

#include <QColor>
#include <QMap>
#include <QPropertyAnimation>
#include <QSharedPointer>
#include <QStringList>

class QValidator;

namespace QYkWidget {
class CheckBox;
class Line;
class ListView;
class TButton;
class Text;
class TextInput;
}  // namespace QYkWidget

// The parts both inputs share: code or caption label, arrow, drop-down with its list, the rows
// and the outline colour that follows the arrow.
class DropDownInput : public QYkWidget::Widget {
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE SetCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)

public:
    int currentIndex() const { return m_currentIndex; }
    void SetCurrentIndex(int index);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

    // Hides the drop-down, which also resets the arrow.
    void HidePopup();
    bool IsPopupShown() const;
    QYkWidget::ListView* List() const { return m_listView; }
    QYkWidget::Text* Label() const { return m_codeLabel; }
    QYkWidget::CheckBox* Arrow() const { return m_arrow; }

signals:
    void currentIndexChanged();
    void borderColorChanged();

protected:
    DropDownInput(QWidget* parent, int radius, const QSize& dropDownSize);

    // A row button of the list: 280 x 36, white, light grey while hovered or pressed.
    QSharedPointer<QYkWidget::TButton> MakeRow();
    void ClearRows();
    void AddRow(const QSharedPointer<QYkWidget::TButton>& row, int index);
    // Row clicked: the index follows the row, the drop-down closes.
    void OnRowClicked(const char* errorText);
    void AnimateBorder(bool active);

    int m_currentIndex = 0;
    QYkWidget::Text* m_codeLabel = nullptr;
    QYkWidget::CheckBox* m_arrow = nullptr;
    QYkWidget::Widget* m_dropDown = nullptr;
    QYkWidget::Line* m_separator = nullptr;
    QYkWidget::ListView* m_listView = nullptr;
    QStringList m_codeList;
    QList<QSharedPointer<QYkWidget::TButton>> m_rows;
    QMap<QObject*, int> m_rowMap;
    const int m_radius;
    const QColor m_normalColor{QStringLiteral("#999999")};
    const QColor m_activeColor{QStringLiteral("#1795ff")};
    QColor m_borderColor{QStringLiteral("#999999")};
    QPropertyAnimation m_animation;

private:
    void OnArrowChanged();
    void OnDropDownVisibility(bool shown);
};

class CompositeWidget : public DropDownInput {
    Q_OBJECT

public:
    // parent: the window the drop-down floats over.
    explicit CompositeWidget(QWidget* parent);

    void SetPlaceholderText(const QString& text);
    void SetValidator(const QValidator* validator);
    void SetText(const QString& text);
    void Clear();
    QString GetText() const;
    // The selected code without its "+"; empty before the first list.
    QString GetCode() const;
    QYkWidget::TextInput* LineEdit() const { return m_lineEdit; }

public slots:
    void SetComboList(QStringList codeList, QStringList nameList);

signals:
    void returnPressed();
    void textChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowSelection();
    void UpdateBorder();

    QYkWidget::TextInput* m_lineEdit = nullptr;
    QString m_code;
};

class RegionCompositeWidget : public DropDownInput {
    Q_OBJECT

public:
    explicit RegionCompositeWidget(QWidget* parent);

    QString RegionText() const;
    int CaptionWidth() const;

public slots:
    void SetComboList(QStringList regionList);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowSelection();

    QWidget* m_captionBox = nullptr;
    QYkWidget::Text* m_regionText = nullptr;
};
