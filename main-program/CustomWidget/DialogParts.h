#pragma once
// Building blocks of the confirm dialogs: the frame with its title bar, message rows and button
// rows. Each dialog keeps its own texts (translated in its own context) and its own handlers.
// GUI thread only.
#include <QAbstractButton>
#include <QSize>
#include <QString>

class QBoxLayout;
class QWidget;
class TextHintWidget;

namespace QYkWidget {
struct ButtonColors;
class TButton;
class Text;
class VBLayout;
class Window;
}  // namespace QYkWidget

namespace DialogParts {

// How a dialog's 48 px title bar looks.
struct TitleStyle
{
    QString closeImage;
    int buttonSpace;
    bool bold;
    bool titleFont16;  // also sets the title's font size to 16 once more
    QString background;
};

// Bold 16 px title on "#F4F7F9" with the usual close button: eight of the nine dialogs.
TitleStyle StandardTitle();

// Icon, white background, the outer size fixed with the shadow band inside it, the main column and
// the title bar. The bar's close button closes the dialog without an answer; a movable dialog is
// dragged by its bar. Returns the main column, the title bar already in it.
QYkWidget::VBLayout* Frame(QYkWidget::Window* dialog, const QSize& fixedSize, const QString& title, int leftSpace,
                           const TitleStyle& style, bool movable);

// A gap of the given height in the main column.
void AddGap(QBoxLayout* column, int height);
// A row of a left gap and a label of the dialog. The row ends in a VSItem of tailHeight, or in an
// FSItem when tailHeight is 0.
QYkWidget::Text* AddLabelRow(QWidget* dialog, QBoxLayout* column, int left, const QString& text, int px,
                             const QString& color, int tailHeight);
// A 94 x 36 button; flat ones fade between their flat colours.
QYkWidget::TButton* MakeButton(const QString& caption, QWidget* dialog, bool flat);
// An 88 x 36 button with fully round ends, as the name dialogs' "保存".
QYkWidget::TButton* MakeRoundButton(const QString& caption, QWidget* dialog);
// An orange outline with orange text and no box, in every state: a flat "移除".
QYkWidget::ButtonColors RemoveColors();
// The name dialogs' hints: 12 px on a half-transparent box, hidden until shown.
TextHintWidget* MakeHint(const QString& text, QWidget* dialog);
// Shows the hint in the middle of the dialog, above everything else, for the hint's duration.
void ShowCentred(TextHintWidget* hint, QWidget* dialog);
// H60, left, V36, right, H68: the row of most two-button dialogs.
void AddButtonRow(QBoxLayout* column, QWidget* left, QWidget* right);
// F, left, H104, right, F.
void AddCentredButtonRow(QBoxLayout* column, QWidget* left, QWidget* right);
// V36, the button, then a fixed gap on the right.
void AddRightButtonRow(QBoxLayout* column, QWidget* button, int right);

// A click emits the dialog's answer and then closes the dialog, so the answer's receivers run
// while it is still shown.
template <typename Dialog>
void AnswerThenClose(QAbstractButton* button, Dialog* dialog, void (Dialog::*answer)())
{
    QObject::connect(button, &QAbstractButton::clicked, dialog, [dialog, answer] {
        emit(dialog->*answer)();
        dialog->close();
    });
}

}  // namespace DialogParts
