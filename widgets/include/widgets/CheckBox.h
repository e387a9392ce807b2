#pragma once

#include "widgets/IButton.h"

namespace QYkWidget {

// An image button with an unchecked (image 0) and a checked (image 1) strip that toggles on every
// click. GUI thread only.
class CheckBox : public IButton
{
    Q_OBJECT
    Q_PROPERTY(bool checked READ IsChecked WRITE SetChecked NOTIFY checkedChanged)

public:
    CheckBox(const QString& uncheckedImage, const QString& checkedImage, QWidget* parent = nullptr);

    bool IsChecked() const { return m_checked; }
    // Stores the state and emits checkedChanged(), also when the state stays the same.
    void SetChecked(bool on);

signals:
    void checkedChanged();

private slots:
    void onClicked();
    void onCheckedChanged();

private:
    bool m_checked = false;
};

}  // namespace QYkWidget
