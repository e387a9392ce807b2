#pragma once

#include "deviceinfo/DeviceInfo.h"
#include "widgets/Window.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class SearchDevItem;
class TextHintWidget;
class deviceNumHint;

namespace QYkWidget {
class TButton;
class TextInput;
class VBLayout;
class Widget;
}  // namespace QYkWidget

// The frame the add-group and group-members dialogs share: the title bar, the group name, the
// counter of chosen devices and one tile per offered device; a click on a tile chooses it or
// lets it go. Each dialog adds its own buttons and reports the name with the chosen devices.
// GUI thread only.
class GroupEditView : public QYkWidget::Window
{
    Q_OBJECT

public:
    // Shows "the group exists" in the middle of the dialog for the hint's duration.
    void ShowExistHint();

protected:
    // The dialog's own texts, translated in the dialog's own context.
    struct Texts
    {
        QString title;
        QString nameLabel;
        QString namePlaceholder;
        QString existHint;
        QString emptyNameHint;
    };

    GroupEditView(const Texts& texts, QList<YK::Protocol::Device::Info> devices, QWidget* parent);

    // The main column; the dialog appends its button row and the closing gap.
    QYkWidget::VBLayout* Column() const { return m_column; }
    QYkWidget::TextInput* NameInput() const { return m_nameInput; }
    // A "保存"-style button: 88 x 36, fully round ends.
    QYkWidget::TButton* MakeRoundButton(const QString& caption);
    // Chooses every tile whose device has the id of one of these devices.
    void ChooseMembers(const QList<YK::Protocol::Device::Info>& members);
    // With an empty name, shows the empty-name hint and returns false. Otherwise gives the name
    // and copies of the chosen devices in tile order.
    bool ReadForm(QString& name, QList<YK::Protocol::Device::Info>& members);

private:
    void Toggle(SearchDevItem* tile);
    void ShowCentred(TextHintWidget* hint);
    QYkWidget::Widget* MakeTileArea();

    TextHintWidget* m_existHint;
    TextHintWidget* m_emptyNameHint;
    deviceNumHint* m_counter;
    QYkWidget::TextInput* m_nameInput;
    QYkWidget::VBLayout* m_column;
    QList<YK::Protocol::Device::Info> m_devices;
    // Also children of the dialog; the pointers release them before the dialog's children go.
    std::vector<std::shared_ptr<SearchDevItem>> m_tiles;
    QYkWidget::Widget* m_tileContent = nullptr;
    int m_chosen = 0;
};
