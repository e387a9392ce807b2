// The settings page: the two save folders, the alarm message switches, the language, the close
// button's choice, loop recording and the update check.
#include "MainView.h"

#include "ChangeLanguageView.h"
#include "CheckUpdateView.h"
#include "CloseLoopRecordHintView.h"
#include "DesktopSeams.h"
#include "GroupCombox.h"
#include "LeftBtnHintWidget.h"
#include "OpenLoopRecordHintView.h"
#include "SavePaths.h"
#include "SharedState.h"
#include "UpdateSystem.h"
#include "widgets/CheckBox.h"
#include "widgets/IButton.h"
#include "widgets/LoadingWidget.h"
#include "widgets/ScrollArea.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/Widget.h"

#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char* const kRecordPathKey = "Path/recordPath";
const char* const kPicPathKey = "Path/picPath";
const char* const kNotMessagesKey = "SystemConfig/notMessagesFlag";
const char* const kHintMusicKey = "SystemConfig/hintMusicFlag";
const char* const kMinFlagKey = "SystemConfig/minFlag";
const char* const kLoopRecordKey = "SystemConfig/openLoopRecordFlag";
const char* const kLanguageKey = "AppLanguage/language";
// Also the last index in the language chooser, which is why OnLanguageChoice refuses anything
// above it.
constexpr int kEnglish = 2;
constexpr int kKorean = 3;

QString DefaultFolderUrl(const char* tail)
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(docs + QLatin1String(tail)).toString();
}

// A value that is not a file URL, such as a bare /data/rec without the scheme, turns into an empty
// local path and makes no folder. mkpath() also creates missing parents.
void MakeFolder(const QString& url)
{
    const QString folder = QUrl(url).toLocalFile();
    if (!folder.isEmpty() && !QDir(folder).exists())
        QDir().mkpath(folder);
}

// A folder key as stored, the default where missing or empty; only a missing key is written.
QString ReadFolder(QSettings& settings, const char* key, const char* defaultTail)
{
    const QString name = QLatin1String(key);
    if (settings.contains(name)) {
        const QString stored = settings.value(name).toString();
        if (!stored.isEmpty()) {
            // The folder may have been removed since the last start, so it is made again before
            // use.
            MakeFolder(stored);
            return stored;
        }
        const QString url = DefaultFolderUrl(defaultTail);
        MakeFolder(url);
        return url;
    }
    const QString url = DefaultFolderUrl(defaultTail);
    MakeFolder(url);
    settings.setValue(name, url);
    return url;
}

// Every change reaches the file at once: the login program and the next start read it.
void Store(QSettings& settings, const char* key, const QVariant& value)
{
    settings.setValue(QLatin1String(key), value);
    settings.sync();
}

// A missing flag is written with its default but not synced here; ReadSetPageSettings syncs once
// after all its reads.
bool ReadFlag(QSettings& settings, const char* key, bool defaultValue)
{
    const QString name = QLatin1String(key);
    if (settings.contains(name))
        return settings.value(name).toBool();
    settings.setValue(name, defaultValue);
    return defaultValue;
}

// The line is made without a parent and gets one when addSection puts it into the column. The
// optional extra widget follows the label after a 10 px gap and comes under the line's ownership
// through the layout.
QWidget* Heading(const QString& text, QWidget* extra = nullptr)
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(30);
    auto* bar = new QYkWidget::Widget;
    bar->SetBackgroundColor(QStringLiteral("#0080FF"));
    bar->setFixedSize(3, 16);
    row->addWidget(bar);
    row->addSpacing(9);
    auto* label = new QYkWidget::Text(text);
    label->SetColor(QColor(QStringLiteral("#5E5E5E")));
    label->SetFontSize(18);
    row->addWidget(label);
    if (extra) {
        row->addSpacing(10);
        row->addWidget(extra);
    }
    row->addStretch();
    return line;
}

// Controls start 60 px from the left, 18 px further in than the heading's label, which begins at
// 30 + 3 + 9 = 42. The row has no parent until the caller adds it to a layout.
QHBoxLayout* ControlRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(60);
    return row;
}

QYkWidget::TButton* PathButton(const QString& text)
{
    auto* button = new QYkWidget::TButton(text);
    button->setFixedSize(98, 36);
    button->SetRadius(4);
    return button;
}

QYkWidget::Text* PlainText(const QString& text, int lineHeight)
{
    auto* label = new QYkWidget::Text(text);
    label->SetColor(QColor(QStringLiteral("#5E5E5E")));
    label->SetFontSize(12);
    label->SetFixedHeight(lineHeight);
    return label;
}

void StyleChooser(GroupCombox* chooser, int width)
{
    chooser->SetFixedSize(width, 36);
    chooser->SetRadius(4);
    chooser->SetFontSize(12);
    chooser->SetItemFontSize(12);
    chooser->SetItemTextColor(QStringLiteral("#5E5E5E"));
    chooser->SetItemHeight(32);
    chooser->SetPopupMargins(0, 0, 0, 0);
}

}  // namespace

// The settings are read first, because BuildSetPageContent fills its controls from those flags and
// from SavePaths. Signals are connected only after the build: the controls do not exist earlier,
// and their initial SetChecked calls then reach no handler and write nothing back. m_settings,
// m_rightStack and m_updateSystem must already exist.
void MainView::InitSetPage()
{
    qDebug() << "InitSetPage:";
    ReadSetPageSettings();

    auto* page = new QYkWidget::Widget;
    page->setObjectName(QStringLiteral("setPage"));
    page->SetBackgroundColor(QStringLiteral("#F7F7F7"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ScrollArea(page);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea{background:transparent;border-style:solid;border-color:#e6e6e6;border-width:0px 1px 1px 0px}"
        "QScrollBar:vertical{width:6px;background:transparent}"
        "QScrollBar::handle:vertical{background:#cccccc;border-radius:3px;min-height:20px}"
        "QScrollBar::handle:vertical:hover{background:#999999}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px}"));
    scroll->setWidget(BuildSetPageContent());
    pageLayout->addWidget(scroll);
    m_rightStack->addWidget(page);

    connect(m_recordChangeButton, &QPushButton::clicked, this, [this] { ChangeFolder(true); });
    connect(m_picChangeButton, &QPushButton::clicked, this, [this] { ChangeFolder(false); });
    // The address is looked up at the press and not captured, so the button follows a folder
    // changed in the meantime.
    connect(m_recordOpenButton, &QPushButton::clicked, this,
            [] { DesktopSeams::OpenUrl(QUrl(SavePaths::RecordPathUrl())); });
    connect(m_picOpenButton, &QPushButton::clicked, this,
            [] { DesktopSeams::OpenUrl(QUrl(SavePaths::PicturePathUrl())); });
    connect(m_notMessagesBox, &QYkWidget::CheckBox::checkedChanged, this, &MainView::OnNotMessagesChanged);
    connect(m_hintMusicBox, &QYkWidget::CheckBox::checkedChanged, this, &MainView::OnHintMusicChanged);
    connect(m_closeCombox, &GroupCombox::sigSelectGroupId, this, &MainView::OnCloseChoice);
    connect(m_languageCombox, &GroupCombox::sigSelectGroupId, this, &MainView::OnLanguageChoice);
    connect(m_loopSwitch, &QPushButton::clicked, this, &MainView::OnLoopSwitchClicked);
    connect(m_loopTipsButton, &QYkWidget::IButton::sigShowHint, this, &MainView::OnLoopTipsHint);
    connect(m_checkUpdateButton, &QPushButton::clicked, this, &MainView::OnCheckUpdateClicked);
    // The dialog pointer is null until a language was first chosen, hence its test; both choosers
    // exist from the build above.
    connect(this, &QYkWidget::Window::sigMousePress, this, [this] {
        if (m_changeLanguageView)
            m_changeLanguageView->close();
        m_languageCombox->HideComboPopup();
        m_closeCombox->HideComboPopup();
    });
    // The page's dialogs must not stay on the screen after the main window, so closing it closes
    // those that were ever opened.
    connect(this, &QYkWidget::Window::closed, this, [this] {
        if (m_checkUpdateView)
            m_checkUpdateView->close();
        if (m_changeLanguageView)
            m_changeLanguageView->close();
        if (m_closeLoopRecordHintView)
            m_closeLoopRecordHintView->close();
        if (m_openLoopRecordHintView)
            m_openLoopRecordHintView->close();
    });

    // Both connections are queued, so the emit in OnCheckUpdateClicked returns before the check
    // starts, and the reply arrives later through the event loop and not inside the emit.
    connect(this, &MainView::sigCheckUpdate, m_updateSystem.get(), &UpdateSystem::CheckeUpdate,
            Qt::QueuedConnection);
    connect(m_updateSystem.get(), &UpdateSystem::sigCheckeUpdateFinish, this, &MainView::OnCheckUpdateFinish,
            Qt::QueuedConnection);
}

// Loads the state into members, SavePaths and the global g_minFlag. On a first start messages are
// not muted, the hint sound is on, closing minimises to the tray and loop recording is off. The
// readers write missing keys, and the single sync() at the end brings them to the file.
void MainView::ReadSetPageSettings()
{
    QSettings& settings = *m_settings;
    SavePaths::SetRecordPathUrl(ReadFolder(settings, kRecordPathKey, "/Vyr/Record/"));
    SavePaths::SetPicturePathUrl(ReadFolder(settings, kPicPathKey, "/Vyr/Screenshot/"));
    m_notMessagesFlag = ReadFlag(settings, kNotMessagesKey, false);
    m_hintMusicFlag = ReadFlag(settings, kHintMusicKey, true);
    g_minFlag = ReadFlag(settings, kMinFlagKey, true);
    SavePaths::SetLoopRecording(ReadFlag(settings, kLoopRecordKey, false));
    settings.sync();
}

QWidget* MainView::BuildSetPageContent()
{
    auto* content = new QYkWidget::Widget;
    content->SetBackgroundColor(QStringLiteral("#F7F7F7"));
    // The scroll area stretches the content to its own width, while this fixed height makes the
    // page scroll vertically once the window is too low for it. A further section needs a larger
    // value.
    content->setFixedHeight(800);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(28);
    auto addSection = [column](QWidget* heading, QHBoxLayout* controls, bool last) {
        column->addWidget(heading);
        column->addSpacing(30);
        column->addLayout(controls);
        column->addSpacing(last ? 31 : 42);
    };

    // The three controls come back through reference parameters, so one builder serves both
    // folders while InitSetPage and ChangeFolder reach the controls as members. The input is
    // disabled because the path is to be changed through the folder dialog, not typed.
    auto pathRow = [](const QString& url, QYkWidget::TextInput*& input, QYkWidget::TButton*& change,
                      QYkWidget::TButton*& open) {
        QHBoxLayout* row = ControlRow();
        input = new QYkWidget::TextInput;
        input->setFixedSize(520, 36);
        input->SetRadius(4);
        input->setEnabled(false);
        input->setStyleSheet(QStringLiteral("color:#cccccc"));
        input->setText(url);
        row->addWidget(input);
        row->addSpacing(20);
        change = PathButton(tr("更改"));
        row->addWidget(change);
        row->addSpacing(10);
        open = PathButton(tr("打开文件夹"));
        open->setFlat(true);
        row->addWidget(open);
        row->addStretch();
        return row;
    };
    addSection(Heading(tr("录像存储路径")),
               pathRow(SavePaths::RecordPathUrl(), m_recordPathInput, m_recordChangeButton, m_recordOpenButton), false);
    addSection(Heading(tr("图片存储路径")),
               pathRow(SavePaths::PicturePathUrl(), m_picPathInput, m_picChangeButton, m_picOpenButton), false);

    const QString unchecked = QStringLiteral(":/UI/login_icon_unselect_nor.png");
    const QString checked = QStringLiteral(":/UI/login_icon_select_nor.png");
    QHBoxLayout* boxes = ControlRow();
    m_notMessagesBox = new QYkWidget::CheckBox(unchecked, checked);
    m_notMessagesBox->SetChecked(m_notMessagesFlag);
    boxes->addWidget(m_notMessagesBox);
    boxes->addSpacing(10);
    boxes->addWidget(PlainText(tr("消息免打扰"), 14));
    boxes->addSpacing(209);
    m_hintMusicBox = new QYkWidget::CheckBox(unchecked, checked);
    m_hintMusicBox->SetChecked(m_hintMusicFlag);
    boxes->addWidget(m_hintMusicBox);
    boxes->addSpacing(10);
    boxes->addWidget(PlainText(tr("提示音"), 14));
    boxes->addStretch();
    addSection(Heading(tr("录像设置")), boxes, false);

    // Korean is a valid stored language without an entry of its own: it shows the first.
    const QStringList languages = {QStringLiteral("中文 (简体)"), QStringLiteral("中文 (繁体)"),
                                   QStringLiteral("English")};
    // m_curLanguage must be set before the page is built. With three entries, 2 shows English,
    // while 3 and negative values fall back to entry 0.
    const int shownLanguage = m_curLanguage >= 0 && m_curLanguage < languages.size() ? m_curLanguage : 0;
    QHBoxLayout* languageRow = ControlRow();
    m_languageCombox = new GroupCombox(languages.at(shownLanguage), this, nullptr);
    m_languageCombox->SetItemList(languages, languages.at(shownLanguage));
    StyleChooser(m_languageCombox, 134);
    languageRow->addWidget(m_languageCombox);
    languageRow->addStretch();
    addSection(Heading(tr("软件语言")), languageRow, false);

    const QStringList closeChoices = {tr("最小化到系统托盘"), tr("关闭客户端")};
    // Entry 0 is the tray and entry 1 is quitting; OnCloseChoice relies on this order when it
    // turns an index into g_minFlag.
    const QString closeChoice = closeChoices.at(g_minFlag ? 0 : 1);
    QHBoxLayout* closeRow = ControlRow();
    m_closeCombox = new GroupCombox(closeChoice, this, nullptr);
    m_closeCombox->SetItemList(closeChoices, closeChoice);
    // The entries are translated and differ in length, so the width goes by language: 190 for
    // English, 210 for Korean, 134 otherwise.
    StyleChooser(m_closeCombox, m_language == kEnglish ? 190 : m_language == kKorean ? 210 : 134);
    closeRow->addWidget(m_closeCombox);
    closeRow->addStretch();
    addSection(Heading(tr("关闭主面板")), closeRow, false);

    // Made ahead of its row because the section's heading takes it in as the extra widget.
    m_loopTipsButton = new QYkWidget::IButton(QStringLiteral(":/UI/set_btn_tips.png"));
    QHBoxLayout* loopRow = ControlRow();
    // Image 0 is off and image 1 is on; SetLoopRecording and OnLoopSwitchClicked set the index by
    // this order.
    m_loopSwitch = new QYkWidget::IButton(
        QStringList{QStringLiteral(":/UI/set_btn_close.png"), QStringLiteral(":/UI/set_btn_open.png")});
    m_loopSwitch->SetImageIndex(SavePaths::LoopRecording() ? 1 : 0);
    loopRow->addWidget(m_loopSwitch);
    loopRow->addSpacing(13);
    loopRow->addWidget(PlainText(tr("开启循环录制模式"), 14));
    loopRow->addStretch();
    addSection(Heading(tr("循环录制模式"), m_loopTipsButton), loopRow, false);


    QHBoxLayout* aboutRow = ControlRow();
    aboutRow->addWidget(PlainText(tr("当前软件版本:"), 24));
    aboutRow->addSpacing(13);
    m_versionText = PlainText(QStringLiteral("1.0.0"), 24);
    aboutRow->addWidget(m_versionText);
    aboutRow->addSpacing(53);
    m_checkUpdateButton = new QYkWidget::TButton(tr("检测更新"));
    m_checkUpdateButton->setFlat(true);
    m_checkUpdateButton->SetRadius(12);
    m_checkUpdateButton->setFixedSize(m_language == kEnglish ? 110 : m_language == kKorean ? 100 : 88, 24);
    aboutRow->addWidget(m_checkUpdateButton);
    aboutRow->addStretch();
    addSection(Heading(tr("关于Vyrano")), aboutRow, true);
    column->addStretch();
    return content;
}

LeftBtnHintWidget* MainView::LoopTipsBubble()
{
    // Made on first use, so that it exists only once the pointer rested on the tips button.
    if (m_loopTipsBubble)
        return m_loopTipsBubble;
    m_loopTipsBubble = new LeftBtnHintWidget(QString(), this);
    // One bubble is reused for every hint, so closing it must not delete it.
    m_loopTipsBubble->setAttribute(Qt::WA_DeleteOnClose, false);
    m_loopTipsBubble->setFixedSize(m_language == kEnglish ? 612 : 430, 72);
    auto* bubbleLines = new QVBoxLayout(m_loopTipsBubble);
    bubbleLines->setContentsMargins(16, 0, 16, 0);
    bubbleLines->setSpacing(0);
    bubbleLines->addSpacing(18);
    for (const QString& text : {tr("循环录制模式下，当您录像保存位置的磁盘容量不满1GB时,"),
                                tr("新录制视频文件自动覆盖时间最早的视频文件，避免无法继续录像的问题。")}) {
        auto* line = new QYkWidget::Text(text);
        line->SetFontSize(12);
        line->SetColor(QColor(QStringLiteral("#0080FF")));
        bubbleLines->addWidget(line);
        // count() includes spacers: after the first line it is 2, the top spacing and that line,
        // so the stretch goes between the two lines. After the second line it is 4 and nothing is
        // added.
        if (bubbleLines->count() == 2)
            bubbleLines->addStretch();
    }
    bubbleLines->addSpacing(18);
    m_loopTipsBubble->hide();
    return m_loopTipsBubble;
}

// Lets the user pick a new folder for recordings when record is true, or for pictures when it is
// false. The dialog starts in the current folder, which is converted from its URL to a local path;
// an empty answer leaves everything as it was.
void MainView::ChangeFolder(bool record)
{
    const QString current = record ? SavePaths::RecordPathUrl() : SavePaths::PicturePathUrl();
    const QString folder = DesktopSeams::ChooseFolder(this, tr("Open Directory"), QUrl(current).toLocalFile());
    if (folder.isEmpty())
        return;
    const QString url = QUrl::fromLocalFile(folder).toString() + QLatin1Char('/');
    // Three places have to agree: SavePaths for the running program, the settings for the next
    // start, and the input on the page.
    if (record) {
        SavePaths::SetRecordPathUrl(url);
        Store(*m_settings, kRecordPathKey, url);
        m_recordPathInput->setText(url);
    } else {
        SavePaths::SetPicturePathUrl(url);
        Store(*m_settings, kPicPathKey, url);
        m_picPathInput->setText(url);
    }
}

// Muting messages also unchecks the hint sound, as a sound without messages has no use. The
// setting is stored before the other box is touched. Both boxes may be off together.
void MainView::OnNotMessagesChanged()
{
    m_notMessagesFlag = m_notMessagesBox->IsChecked();
    Store(*m_settings, kNotMessagesKey, m_notMessagesFlag);
    if (m_notMessagesFlag && m_hintMusicBox->IsChecked())
        m_hintMusicBox->SetChecked(false);
}

// The counterpart of OnNotMessagesChanged: turning the sound on ends the muting. A handler touches
// the other box only when its own flag has become true, so clearing a box stops at this test and
// the two handlers cannot keep calling each other.
void MainView::OnHintMusicChanged()
{
    m_hintMusicFlag = m_hintMusicBox->IsChecked();
    Store(*m_settings, kHintMusicKey, m_hintMusicFlag);
    if (m_hintMusicFlag && m_notMessagesBox->IsChecked())
        m_notMessagesBox->SetChecked(false);
}

void MainView::OnCloseChoice(int index)
{
    // Choosing the entry already in force writes nothing. With g_minFlag true, index 0 compares
    // true with true and returns, while index 1 compares false with true and goes on. Other
    // indexes are dropped, since they would otherwise count as quitting.
    if ((index == 0) == g_minFlag || (index != 0 && index != 1))
        return;
    g_minFlag = index == 0;
    Store(*m_settings, kMinFlagKey, g_minFlag);
}

// Raises the dialog if it is still visible, otherwise replaces it with a new one, and returns true
// only for a new one. Callers connect their handlers only on true; connecting again to an open
// dialog would run them twice. They do so after PresentDialog, which therefore has to return while
// the dialog is open. The shared pointer owns the dialog, so a Dialog class must not delete itself
// on close.
template <class Dialog>
bool MainView::OpenPageDialog(QSharedPointer<Dialog>& holder)
{
    if (holder && holder->isVisible()) {
        holder->raise();
        return false;
    }
    holder = QSharedPointer<Dialog>::create(this);
    PresentDialog(holder.data());
    return true;
}

// Choosing an entry only asks for confirmation; the language itself changes in
// OnLanguageConfirmed. The entry in force and indexes outside 0 to 2 are ignored.
void MainView::OnLanguageChoice(int index)
{
    if (index == m_curLanguage || index < 0 || index > kEnglish)
        return;
    if (!OpenPageDialog(m_changeLanguageView))
        return;
    // The chooser was moved by the user's choice, so cancelling puts it back to the language in
    // force. Korean, 3, has no entry and goes to 0, as when the page was built.
    connect(m_changeLanguageView.data(), &ChangeLanguageView::sigCancel, this,
            [this] { m_languageCombox->SetCurrentIndex(m_curLanguage <= kEnglish ? m_curLanguage : 0); });
    // The index is captured by value because the answer comes after this function has returned.
    connect(m_changeLanguageView.data(), &ChangeLanguageView::sigSure, this,
            [this, index] { OnLanguageConfirmed(index); });
}

void MainView::OnLanguageConfirmed(int index)
{
    qDebug() << "languageNum:" << index;
    m_curLanguage = index;
    // Written before the hand-over syncs the store: the login program starts in the new language.
    Store(*m_settings, kLanguageKey, index);
    HandOverToLogin(HandOverKind::LanguageChange);
}

// Keeps the switch's image, the value in SavePaths and the stored flag in step; changing one alone
// would let the page and the recording mode disagree.
void MainView::SetLoopRecording(bool on)
{
    m_loopSwitch->SetImageIndex(on ? 1 : 0);
    SavePaths::SetLoopRecording(on);
    Store(*m_settings, kLoopRecordKey, on);
}

// Switching off waits for the user's answer, whereas switching on takes effect at once and its
// dialog only informs. The present state is read from SavePaths, not from the switch's image.
void MainView::OnLoopSwitchClicked()
{
    if (SavePaths::LoopRecording()) {
        if (!OpenPageDialog(m_closeLoopRecordHintView))
            return;
        connect(m_closeLoopRecordHintView.data(), &CloseLoopRecordHintView::sigSure, this,
                [this] { SetLoopRecording(false); });
        // Cancelling applies "on" once more, so the image, SavePaths and the stored flag all read
        // on after the dialog.
        connect(m_closeLoopRecordHintView.data(), &CloseLoopRecordHintView::sigCancel, this,
                [this] { SetLoopRecording(true); });
        return;
    }
    m_loopSwitch->SetImageIndex(1);
    SavePaths::SetLoopRecording(true);
    // The result is not needed, since this dialog gets no handlers and loop recording is already
    // on.
    OpenPageDialog(m_openLoopRecordHintView);
    Store(*m_settings, kLoopRecordKey, true);
}

void MainView::OnLoopTipsHint(bool show)
{
    // Hiding must not go through LoopTipsBubble(), which would make a bubble just to hide it.
    if (!show) {
        if (m_loopTipsBubble)
            m_loopTipsBubble->hide();
        return;
    }
    // Called for its effect: it makes sure that m_loopTipsBubble exists before its height is read
    // below.
    LoopTipsBubble();
    // The button lies inside the scrolled page while the bubble is a child of the main window, so
    // the position is mapped to the window and follows the scrolling.
    const QPoint topLeft = m_loopTipsButton->mapTo(this, QPoint(0, 0));
    const int x = topLeft.x() + m_loopTipsButton->width() + 5;
    // Centres the bubble on the button's height: a button 20 px high at y 300 and the bubble's 72
    // px give 300 + 10 - 36 = 274.
    const int y = topLeft.y() + m_loopTipsButton->height() / 2 - m_loopTipsBubble->height() / 2;
    m_loopTipsBubble->move(x, y);
    m_loopTipsBubble->raise();
    m_loopTipsBubble->show();
}

// The loading icon is centred at each click, because the window may have changed size since the
// last one. It keeps running until OnCheckUpdateFinish stops it.
void MainView::OnCheckUpdateClicked()
{
    m_loadingWidget->move(width() / 2 - m_loadingWidget->width() / 2, height() / 2 - m_loadingWidget->height() / 2);
    m_loadingWidget->show();
    m_loadingWidget->raise();
    m_loadingWidget->Start();
    emit sigCheckUpdate();
}

void MainView::OnCheckUpdateFinish(bool isCheck, QString url)
{
    // The icon is stopped ahead of the early return below, so it also goes away when an update
    // dialog is already open.
    m_loadingWidget->Stop();
    m_loadingWidget->hide();
    // Only a web address goes to the browser: a file or program address from the reply would
    // open whatever it names.
    const QString scheme = QUrl(url).scheme().toLower();
    // An empty address has no scheme and is refused as well. A refused address then counts as no
    // update: the dialog says that the version is current, and its button opens nothing.
    if (isCheck && scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        qWarning() << "update address refused, scheme:" << scheme;
        isCheck = false;
        url.clear();
    }
    if (!OpenPageDialog(m_checkUpdateView))
        return;
    m_checkUpdateView->SetMessage(isCheck ? tr("检测到最新版本!") : tr("当前版本已经是最新版本了!"));
    m_checkUpdateView->SetButtonText(isCheck ? tr("立即更新") : tr("我知道了"));
    // Both values are captured by copy, as the button is pressed after this function has returned.
    connect(m_checkUpdateView.data(), &CheckUpdateView::sigSure, this, [isCheck, url] {
        if (!isCheck)
            return;
        qDebug() << "URL:" << url;
        DesktopSeams::OpenUrl(QUrl(url));
    });
}
