// The preview page's toolbar: tabs, paging bar, quality, volume and full screen above; stop,
// camera tools and split buttons below; the mode pop-ups, the volume pop-up and the hover bubble,
// and the state each focus change puts the tools in. GUI thread only.
#include "MainView.h"

#include "AudioOut.h"
#include "BtnBubHintWidget.h"
#include "DevHD.h"
#include "LoginManager.h"
#include "PreviewPageTexts.h"
#include "PreviewWidget.h"
#include "SwitchModeWidget.h"
#include "SwitchTButton.h"
#include "ToolbarMarks.h"
#include "TextHintWidget.h"
#include "VolumeWidget.h"
#include "widgets/CheckBox.h"
#include "widgets/HBLayout.h"
#include "widgets/IButton.h"
#include "widgets/SItem.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

namespace {
using PageText = PreviewPageTexts;

// A light or colour mode equal to this value keeps the matching button hidden in
// OnPreviewFocusChanged.
constexpr int kNoControl = 1000;

QString Ui(const char* name)
{
    return QStringLiteral(":/UI/") + QLatin1String(name);
}

// Derives the selected pictures from the normal ones by file name:
// "previewing_btn_display5_nor.png" becomes "previewing_btn_display5_sel.png". A path without
// "_nor.png" comes back unchanged. The loop copies each path because replace() edits in place.
QStringList Selected(const QStringList& normal)
{
    QStringList selected;
    for (QString path : normal)
        selected << path.replace(QStringLiteral("_nor.png"), QStringLiteral("_sel.png"));
    return selected;
}
}  // namespace

// Has to run before BuildPreviewPopups, which connects the buttons created here and walks
// m_popupButtons. Most widgets start with this window as parent and move under the toolbar when a
// row's layout takes them in.
void MainView::BuildPreviewToolbar()
{
    m_previewToolbar = new QWidget;
    m_previewToolbar->setObjectName(QStringLiteral("previewToolbar"));
    m_previewToolbar->setFixedHeight(80);
    m_previewToolbar->setStyleSheet(QStringLiteral(
        "QWidget{ background: #ffffff;border-width: 1px 1px 1px 0px;border-style: solid;border-color: #e6e6e6 }"));
    auto* rows = new QYkWidget::VBLayout(m_previewToolbar);
    auto* upper = new QYkWidget::HBLayout;
    auto* lower = new QYkWidget::HBLayout;
    upper->setContentsMargins(4, 0, 12, 0);
    lower->setContentsMargins(4, 0, 12, 0);
    lower->setSpacing(25);
    rows->addLayout(upper);
    rows->addLayout(lower);

    m_previewTabs = new SwitchTButton({PageText::tr("预览"), PageText::tr("卡回放"), PageText::tr("云录像")}, 12, 32, this);
    m_previewTabs->setFixedHeight(26);
    m_previewTabs->SetDisabled(true, false);
    upper->addItem(new QYkWidget::SItem(2, 40));
    upper->addWidget(m_previewTabs);
    upper->addItem(new QYkWidget::VSItem(40));

    m_pageBar = new QWidget(this);
    m_pageBar->setFixedHeight(34);
    m_pageBar->setStyleSheet(QStringLiteral(
        "QWidget{ background: #FFFFFF;border-width: 0px 0px 0px 0px;border-style: solid;border-color: #e6e6e6 }"));
    auto* pageRow = new QYkWidget::HBLayout(m_pageBar);
    m_prevPageButton = new QYkWidget::IButton(Ui("previewing_btn_previous.png"), this);
    m_prevPageButton->SetDisabled(true, false);
    m_pageText = new QYkWidget::Text(QStringLiteral("第1页/共9页"), this);
    m_pageText->SetColor(QColor(QStringLiteral("#4C84FF")));
    m_pageText->SetFontSize(12);
    m_nextPageButton = new QYkWidget::IButton(Ui("previewing_btn_nextpage.png"), this);
    pageRow->addWidget(m_prevPageButton);
    pageRow->addSpacing(10);
    pageRow->addWidget(m_pageText);
    pageRow->addSpacing(10);
    pageRow->addWidget(m_nextPageButton);
    // The bar starts hidden, so the page text set above is only a placeholder until real page
    // numbers replace it.
    m_pageBar->hide();
    upper->addWidget(m_pageBar);

    m_qualityButton = new QYkWidget::TButton(PageText::tr("标清"), this);
    m_qualityButton->SetFlat(true, false);
    m_qualityButton->setFixedSize(42, 24);
    m_qualityButton->SetRadius(12);
    upper->addSpacing(18);
    upper->addWidget(m_qualityButton);
    // The image index carries two facts: 0 is sound with the pop-up closed, 1 sound with it open,
    // 2 mute with it closed, 3 mute with it open. The volume methods below rely on this order.
    m_volumeButton = new QYkWidget::IButton(
        QStringList{Ui("previewing_btn_volume.png"), Ui("previewing_btn_volume_sel.png"),
                    Ui("previewing_btn_mute_nor.png"), Ui("previewing_btn_mute_sel.png")},
        this);
    upper->addItem(new QYkWidget::SItem(18, 40));
    upper->addWidget(m_volumeButton);
    m_fullScreenButton = new QYkWidget::IButton(Ui("previewing_btn_full-screen.png"), this);
    upper->addItem(new QYkWidget::SItem(24, 40));
    upper->addWidget(m_fullScreenButton);

    m_pauseButton = new QYkWidget::IButton(Ui("previewing_btn_play_nor(1).png"), this);
    lower->addWidget(m_pauseButton);
    lower->addItem(new QYkWidget::SItem(3, 40));
    // Index 0 is the normal picture and index 1 the "on" picture. Other methods read the index
    // back as the button's state, so the order of the two must stay.
    const auto twoImages = [this](const char* normal, const char* on) {
        return new QYkWidget::IButton(QStringList{Ui(normal), Ui(on)}, this);
    };
    m_screenshotButton = new QYkWidget::IButton(Ui("previewing_btn_screenshot_nor.png"), this);
    m_recordButton = twoImages("previewing_btn_recording_nor.png", "previewing_btn_recording_sel.png");
    m_talkButton = twoImages("previewing_btn_voice_nor.png", "previewing_btn_voice_sel.png");
    m_displayModeButton = twoImages("previewing_btn_pano_nor.png", "previewing_btn_pano_sel.png");
    m_installModeButton = twoImages("previewing_btn_installation_nor.png", "previewing_btn_installation_sel.png");
    m_flipButton = new QYkWidget::IButton(Ui("previewing_btn_flip_nor.png"), this);
    m_ptzBox = new QYkWidget::CheckBox(Ui("previewing_btn_direction_nor.png"), Ui("previewing_btn_direction_sel.png"),
                                       this);
    m_lightButton = twoImages("previewing_btn_lighting_nor.png", "previewing_btn_lighting_sel.png");
    m_colorButton = twoImages("previewing_btn_set_nor.png", "previewing_btn_set_sel.png");
    // The object names below are matched to this list by position, so a new tool needs its entry
    // at the same place in both lists.
    m_toolButtons = {m_screenshotButton, m_recordButton,        m_talkButton,
                     m_displayModeButton, m_installModeButton, m_flipButton,
                     m_ptzBox,            m_lightButton,       m_colorButton};
    // The tools that open a mode pop-up. OnModePopupButtonClicked goes through this list to close
    // the others, so that one mode pop-up is open at a time.
    m_popupButtons = {m_displayModeButton, m_installModeButton, m_lightButton, m_colorButton};
    const QStringList toolNames = {"screenshotButton", "recordButton", "talkButton", "displayModeButton",
                                   "installModeButton", "flipButton", "ptzBox", "lightButton", "colorButton"};
    for (int i = 0; i < m_toolButtons.size(); ++i)
        m_toolButtons[i]->setObjectName(toolNames[i]);
    // The tools start hidden, and OnPreviewFocusChanged shows those that fit the focused device.
    // The talk button is hidden too but gets no place in the lower row.
    for (QYkWidget::IButton* tool : qAsConst(m_toolButtons)) {
        tool->hide();
        if (tool != m_talkButton)
            lower->addWidget(tool);
    }
    lower->addItem(new QYkWidget::VSItem(40));

    // The key is the number of windows along one side, the text the total used in the picture's
    // name: key 3 loads the "9" pictures for a 3 by 3 split.
    const QList<QPair<int, QString>> splits = {
        {1, QStringLiteral("1")}, {2, QStringLiteral("4")}, {3, QStringLiteral("9")}, {4, QStringLiteral("16")},
        {5, QStringLiteral("25")}};
    for (const auto& split : splits) {
        const QString stem = QStringLiteral(":/UI/previewing_btn_split-screen_") + split.second;
        auto* button = new QYkWidget::IButton(QStringList{stem + "_unsel.png", stem + "_sel.png"}, this);
        button->setProperty("splitKey", split.first);
        m_splitButtons.insert(split.first, button);
        lower->addWidget(button);
    }
    auto* customButton = new QYkWidget::IButton(Ui("previewing_btn_split-screen_add_unsel.png"), this);
    // Key 6 follows the five fixed splits and stands for the custom one. It has a single picture,
    // so there is no selected image to switch to.
    customButton->setProperty("splitKey", 6);
    m_splitButtons.insert(6, customButton);
    lower->addWidget(customButton);

    m_previewTabs->setObjectName(QStringLiteral("previewTabs"));
    m_pageBar->setObjectName(QStringLiteral("pageBar"));
    m_pageText->setObjectName(QStringLiteral("pageText"));
    m_prevPageButton->setObjectName(QStringLiteral("prevPageButton"));
    m_nextPageButton->setObjectName(QStringLiteral("nextPageButton"));
    m_qualityButton->setObjectName(QStringLiteral("qualityButton"));
    m_volumeButton->setObjectName(QStringLiteral("volumeButton"));
    m_fullScreenButton->setObjectName(QStringLiteral("fullScreenButton"));
    m_pauseButton->setObjectName(QStringLiteral("pauseButton"));

    // QT_TRANSLATE_NOOP only marks a text for the translation files and leaves the source string
    // as it is. The lookup happens in PageText::tr on each hover, and it finds the text only under
    // the same context name.
    const QList<QPair<QYkWidget::IButton*, const char*>> hints = {
        {m_pauseButton, QT_TRANSLATE_NOOP("PreviewPage", "暂停/双击全部暂停")},
        {m_screenshotButton, QT_TRANSLATE_NOOP("PreviewPage", "截图")},
        {m_recordButton, QT_TRANSLATE_NOOP("PreviewPage", "录像")},
        {m_talkButton, QT_TRANSLATE_NOOP("PreviewPage", "语音对讲")},
        {m_displayModeButton, QT_TRANSLATE_NOOP("PreviewPage", "显示模式")},
        {m_installModeButton, QT_TRANSLATE_NOOP("PreviewPage", "安装模式")},
        {m_flipButton, QT_TRANSLATE_NOOP("PreviewPage", "画面反转")},
        {m_ptzBox, QT_TRANSLATE_NOOP("PreviewPage", "云台控制")},
        {m_lightButton, QT_TRANSLATE_NOOP("PreviewPage", "灯光模式")},
        {m_colorButton, QT_TRANSLATE_NOOP("PreviewPage", "色彩模式")},
    };
    for (const auto& hint : hints) {
        QYkWidget::IButton* tool = hint.first;
        const char* text = hint.second;
        // The tool and text are captured by value because the loop variables are gone when the
        // signal arrives. The text pointer refers to a string literal, which lives as long as the
        // program.
        connect(tool, &QYkWidget::IButton::sigShowHint, this,
                [this, tool, text](bool show) { OnToolHint(tool, PageText::tr(text), show); });
    }
}

// Needs the buttons from BuildPreviewToolbar, and m_previewGrid as the parent of the ten-second
// hint. The pop-ups are children of this window, not of the toolbar, so they can be placed above
// it without being clipped.
void MainView::BuildPreviewPopups()
{
    const auto pictures = [this](const QStringList& normal) {
        auto* popup = new SwitchModeWidget(normal, Selected(normal), 0, true, this);
        popup->SetButtonSize(20, 13, 10);
        popup->hide();
        return popup;
    };
    const auto texts = [this](const QStringList& names) {
        auto* popup = new SwitchModeWidget(names, QSize(44, 24), 0, true, this);
        popup->SetButtonSize(20, 13, 9);
        popup->hide();
        return popup;
    };
    // ToolbarMarks::DisplayModeItem returns a position in this list, so reordering the pictures
    // would mark the wrong mode. The shorter list below is tied to FixedDisplayModeItem in the
    // same way.
    m_displayModes = pictures({Ui("previewing_btn_cylindrical-display_nor.png"), Ui("previewing_btn_display5_nor.png"),
                               Ui("previewing_btn_display4_nor.png"), Ui("previewing_btn_display2_nor.png"),
                               Ui("previewing_btn_display_circular-display_nor.png"),
                               Ui("previewing_btn_display_nor.png")});
    m_displayModesFixed = pictures({Ui("previewing_btn_square-display_nor.png"),
                                    Ui("previewing_btn_display_circular-display_nor.png"),
                                    Ui("previewing_btn_display_nor.png")});
    m_installModes = pictures({Ui("previewing_btn_installmode1_nor.png"), Ui("previewing_btn_installmode2_nor.png")});
    // Light and colour modes both get their mark from ToolbarMarks::DeviceModeItem, so the two
    // lists must keep their entries in matching positions, with automatic last.
    m_lightModes = texts({PageText::tr("开灯"), PageText::tr("关灯"), PageText::tr("自动")});
    m_colorModes = texts({PageText::tr("全彩"), PageText::tr("黑白"), PageText::tr("自动")});
    m_displayModes->setObjectName(QStringLiteral("displayModes"));
    m_displayModesFixed->setObjectName(QStringLiteral("displayModesFixed"));
    m_installModes->setObjectName(QStringLiteral("installModes"));
    m_lightModes->setObjectName(QStringLiteral("lightModes"));
    m_colorModes->setObjectName(QStringLiteral("colorModes"));

    for (QYkWidget::IButton* button : qAsConst(m_popupButtons))
        connect(button, &QPushButton::clicked, this, [this, button] { OnModePopupButtonClicked(button); });
    // Both display pop-ups belong to the same button, so whichever of them hides puts that button
    // back to normal.
    const QList<QPair<SwitchModeWidget*, QYkWidget::IButton*>> owners = {
        {m_displayModes, m_displayModeButton}, {m_displayModesFixed, m_displayModeButton},
        {m_installModes, m_installModeButton}, {m_lightModes, m_lightButton},
        {m_colorModes, m_colorButton}};
    for (const auto& owner : owners) {
        QYkWidget::IButton* button = owner.second;
        connect(owner.first, &SwitchModeWidget::sigHide, this, [this, button] { OnModePopupHidden(button); });
    }
    // The install mode is kept for each window, not for each device. Picking item 1 in window 2
    // stores 1 under key 2, and from then on PopupOf gives that window the shorter display list.
    connect(m_installModes, &SwitchModeWidget::sigBtnSwitch, this,
            [this](int item) { m_windowInstallMode[m_curPreviewAreaFocus] = item != 0 ? 1 : 0; });

    m_volumeWidget = new VolumeWidget(this);
    m_volumeWidget->hide();
    connect(m_volumeButton, &QPushButton::clicked, this, &MainView::OnVolumeButtonClicked);
    connect(m_volumeWidget, &VolumeWidget::sigVolumeChange, this, &MainView::OnVolumeChanged);
    // When the pop-up hides by itself, the click runs the closing half of OnVolumeButtonClicked.
    // The check on m_volumeOpen keeps a hide that came from the button from clicking again and
    // reopening it.
    connect(m_volumeWidget, &VolumeWidget::sigHide, this, [this] {
        if (m_volumeOpen)
            m_volumeButton->click();
    });

    m_hintBubble = new BtnBubHintWidget(1, QString(), this);
    m_hintBubble->hide();

    m_escHint = new TextHintWidget(PageText::tr("按下键盘Esc键退出全屏"), 20, this);
    m_escHint->setObjectName(QStringLiteral("escHint"));
    m_escHint->setFixedSize(240, 60);
    m_escHint->SetDuration(1000);
    m_recordMinHint = new TextHintWidget(PageText::tr("未录制满10秒无法暂停录像!"), 14, m_previewGrid);
    m_recordMinHint->setFixedSize(200, 30);
    m_recordMinHint->SetDuration(1500);
    m_recordMinHint->SetRadius(8);
    // The hints have fixed sizes, so languages 2 and 3 get wider ones; other values keep the sizes
    // set above. Language 3 also sets a font size for the Esc hint.
    if (m_language == 2) {
        m_escHint->setFixedSize(320, 60);
        m_recordMinHint->setFixedSize(300, 30);
    } else if (m_language == 3) {
        m_escHint->SetFontSize(16);
        m_escHint->setFixedSize(400, 60);
        m_recordMinHint->setFixedSize(450, 30);
    }
    m_escHint->hide();
    m_recordMinHint->hide();
}

// Puts the tools into a bare state first and then shows what the focused device supports. The
// method can return halfway, so whatever must not carry over from the previous window has to be
// reset before that return.
void MainView::OnPreviewFocusChanged()
{
    const int focus = m_curPreviewAreaFocus;
    for (int i = 0; i < m_previewWindows.size(); ++i)
        m_previewWindows[i]->SetFocus(i == focus);
    // Comes before the lookup, so that DeviceAt reads the model after the cleanup.
    m_previewModel.DropEmptyEntry(focus);
    const int devId = m_previewModel.DeviceAt(focus);
    emit sigSelPreviewArea(devId);

    if (devId != 0) {
        // Recording and camera control are looked up by device, talking by window. The button
        // state is rebuilt from these sets because one row of tools serves all windows.
        m_recordButtonOn = m_recordingDevs.count(devId) != 0;
        m_recordButton->SetImageIndex(m_recordButtonOn ? 1 : 0);
        m_talkButton->SetImageIndex(m_talkWindows.contains(focus) ? 1 : 0);
        m_ptzBox->SetChecked(m_ptzDevices.contains(devId));
    } else {
        if (m_recordButtonOn) {
            m_recordButton->SetImageIndex(0);
            m_recordButtonOn = false;
        }
        if (m_ptzBox->IsChecked())
            m_ptzBox->SetChecked(false);
        if (m_talkButton->GetImageIndex() == 1) {
            m_talkButton->SetDisabled(true, true);
            m_talkButton->SetImageIndex(0);
        }
    }
    // From here the toolbar looks as it does for an empty window: volume at zero with the closed
    // mute picture, and no quality button, tools or tabs.
    m_volumeWidget->SetVolume(0);
    m_volumeButton->SetImageIndex(2);
    m_qualityButton->hide();
    for (QYkWidget::IButton* tool : qAsConst(m_toolButtons))
        tool->hide();
    m_previewTabs->SetDisabled(true, false);
    // A window can hold a device and still have no video entry. It then keeps the bare toolbar,
    // and the device's login details are not read.
    if (!m_previewModel.VideoWindows().contains(focus))
        return;

    // A device seen for the first time starts at half volume, and the value is stored so that
    // OnVolumeButtonClicked finds it. A level of 0.5 becomes 50 on the slider; at 0 the closed
    // mute picture is used.
    const auto volume = m_deviceVolume.constFind(devId);
    const double level = volume != m_deviceVolume.constEnd() ? volume.value() : 0.5;
    m_deviceVolume[devId] = level;
    if (m_audioOut)
        m_audioOut->SetVolume(level);
    m_volumeWidget->SetVolume(int(level * 100));
    m_volumeButton->SetImageIndex(int(level * 100) == 0 ? 2 : 0);
    m_screenshotButton->show();
    m_recordButton->show();

    const auto info = m_loginManager->GetLoginInfo(devId);
    m_ptzBox->setVisible(info.ptzSupported());
    m_flipButton->setVisible(info.flipSupported());
    // Type 0 gets the quality button and no mode buttons. Type 1 has its install mode set to 1,
    // which makes PopupOf choose the shorter display list, and gets no install button. Other types
    // get both mode buttons.
    const int panorama = info.panoramaType();
    if (panorama == 0) {
        m_qualityButton->setText(g_devHD.contains(devId) ? PageText::tr("高清") : PageText::tr("标清"));
        m_qualityButton->show();
    } else if (panorama == 1) {
        m_windowInstallMode[focus] = 1;
        m_displayModeButton->show();
    } else {
        m_installModeButton->show();
        m_displayModeButton->show();
    }
    if (info.lightMode() != kNoControl) {
        // The mode from the login details only fills a gap. An entry already there stays, so
        // coming back to a window does not overwrite it.
        if (!m_deviceLight.contains(devId))
            m_deviceLight.insert(devId, info.lightMode());
        m_lightButton->SetImageIndex(0);
        m_lightButton->show();
    }
    if (info.colorMode() != kNoControl) {
        if (!m_deviceColour.contains(devId))
            m_deviceColour.insert(devId, info.colorMode());
        m_colorButton->SetImageIndex(0);
        m_colorButton->show();
    }
    m_previewTabs->SetDisabled(false, false);
}

// Any button other than the first three gets the colour pop-up, so only members of m_popupButtons
// should be passed. A window with no stored install mode reads as 0 and gets the full display
// list.
SwitchModeWidget* MainView::PopupOf(QYkWidget::IButton* button) const
{
    if (button == m_displayModeButton)
        return m_windowInstallMode.value(m_curPreviewAreaFocus) == 1 ? m_displayModesFixed : m_displayModes;
    if (button == m_installModeButton)
        return m_installModes;
    if (button == m_lightButton)
        return m_lightModes;
    return m_colorModes;
}

// Centres the popup over the anchor, gap pixels above it, in this window's coordinates; the popup
// must therefore be a child of this window and the anchor somewhere inside it. With the anchor's
// top centre at (300, 700), a 100 by 40 popup and a gap of 3, it lands at (250, 657).
void MainView::PlaceAbove(QWidget* popup, QWidget* anchor, int gap)
{
    const QPoint top = anchor->mapTo(this, QPoint(anchor->width() / 2, 0));
    popup->move(top.x() - popup->width() / 2, top.y() - gap - popup->height());
    popup->raise();
    popup->show();
}

// One click handler both opens and closes, with the button's image index as the record of which
// comes next: 1 means that its pop-up is open.
void MainView::OnModePopupButtonClicked(QYkWidget::IButton* button)
{
    const int focus = m_curPreviewAreaFocus;
    const int devId = m_previewModel.DeviceAt(focus);
    if (button == m_installModeButton)
        m_installModes->SelectButton(m_windowInstallMode.value(focus));
    if (button->GetImageIndex() == 1) {
        m_popupOpen = false;
        // Both display lists are hidden because the install mode may have changed since opening,
        // and PopupOf would then name the one that is not showing. The button's picture goes back
        // to normal in OnModePopupHidden, through sigHide.
        if (button == m_displayModeButton) {
            m_displayModes->hide();
            m_displayModesFixed->hide();
        } else {
            PopupOf(button)->hide();
        }
        return;
    }
    // Each click below re-enters this method for another open button and takes its closing branch,
    // which clears m_popupOpen. The flag is therefore set to true only after the loop; set
    // earlier, it would be lost.
    button->SetImageIndex(1);
    for (QYkWidget::IButton* other : qAsConst(m_popupButtons))
        if (other != button && other->GetImageIndex() == 1)
            other->click();
    m_popupOpen = true;
    SwitchModeWidget* popup = PopupOf(button);
    int item = -1;
    // A window with no stored display mode is looked up as 100. Display and install marks come
    // from the window's own maps, light and colour marks from the device's.
    if (popup == m_displayModes)
        item = ToolbarMarks::DisplayModeItem(m_windowExpandMode.value(focus, 100));
    else if (popup == m_displayModesFixed)
        item = ToolbarMarks::FixedDisplayModeItem(m_windowExpandMode.value(focus, 100));
    else if (popup == m_installModes)
        item = m_windowInstallMode.value(focus);
    else if (popup == m_lightModes)
        item = ToolbarMarks::DeviceModeItem(m_deviceLight.value(devId));
    else
        item = ToolbarMarks::DeviceModeItem(m_deviceColour.value(devId));
    // A mode the device reports outside the known ones marks no item.
    if (item >= 0)
        popup->SelectButton(item);
    else
        popup->SelectNone();
    PlaceAbove(popup, button, 3);
}

// Runs for a pop-up that closes by itself as well as for one closed by its button. Clearing the
// flag lets OnToolHint show bubbles again.
void MainView::OnModePopupHidden(QYkWidget::IButton* button)
{
    button->SetImageIndex(0);
    m_popupOpen = false;
}

void MainView::OnVolumeButtonClicked()
{
    const int devId = m_previewModel.DeviceAt(m_curPreviewAreaFocus);
    // A device without a stored volume counts as muted here; the half-volume default is given only
    // in OnPreviewFocusChanged.
    const double level = devId != 0 ? m_deviceVolume.value(devId, 0.0) : 0.0;
    if (m_volumeOpen) {
        // Cleared before the hide below, so that a sigHide raised by it finds the pop-up already
        // marked closed and does not click the button again.
        m_volumeOpen = false;
        m_volumeButton->SetImageIndex(level != 0.0 ? 0 : 2);
        m_volumeWidget->hide();
        return;
    }
    PlaceAbove(m_volumeWidget, m_volumeButton, 5);
    m_volumeOpen = true;
    m_volumeButton->SetImageIndex(level != 0.0 ? 1 : 3);
}

// The slider works in hundredths and the audio output in fractions, so 35 is passed on and stored
// as 0.35. With no device in the focused window the level reaches the output but is not kept for a
// device.
void MainView::OnVolumeChanged(int volume)
{
    const double level = volume / 100.0;
    if (m_audioOut)
        m_audioOut->SetVolume(level);
    const int devId = m_previewModel.DeviceAt(m_curPreviewAreaFocus);
    if (devId != 0)
        m_deviceVolume[devId] = level;
    // Uses the two pictures for an open pop-up, since the slider is moved while it is showing.
    m_volumeButton->SetImageIndex(volume != 0 ? 1 : 3);
    m_volume = volume;
}

void MainView::OnToolHint(QWidget* tool, const QString& text, bool show)
{
    // Bubble and mode pop-up are placed at the same spot above a button, so hover events are
    // ignored while a mode pop-up is open. The volume pop-up does not set this flag.
    if (m_popupOpen)
        return;
    if (!show) {
        m_hintBubble->hide();
        return;
    }
    m_hintBubble->SetText(text);
    PlaceAbove(m_hintBubble, tool, 3);
}

void MainView::HidePreviewPopups()
{
    // The casts give the list one common type, which the braces need to form a range. Pointers
    // that are still null are skipped. Hiding the volume pop-up also resets its button, through
    // the sigHide connection.
    for (QWidget* popup : {static_cast<QWidget*>(m_displayModes), static_cast<QWidget*>(m_displayModesFixed),
                           static_cast<QWidget*>(m_installModes), static_cast<QWidget*>(m_lightModes),
                           static_cast<QWidget*>(m_colorModes), static_cast<QWidget*>(m_volumeWidget)})
        if (popup)
            popup->hide();
}
