// The device details panel in a real window against the device simulator: what a read
// shows, what a save writes to the device, the period rows, the nickname keys, the password
// change and refused credentials.
#include "DevListActionsFixture.h"

#include "AddAlarmTimeView.h"
#include "AddDevHint.h"
#include "ChangeDevInfoView.h"
#include "DebugLog.h"
#include "DevListWidget.h"
#include "FormatView.h"
#include "LoginFixture.h"
#include "NicknameMap.h"
#include "SetPwdView.h"
#include "SettingsService.h"
#include "utility/Config.h"
#include "widgets/CheckBox.h"
#include "widgets/IButton.h"
#include "widgets/ITButton.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/Widget.h"

#include <QStackedLayout>
#include <QTest>

#include <array>
#include <mutex>

using Fakes::SettingsService;
using YK::Protocol::Device::Info;

namespace {

// The simulator of the login library's tests, set up and torn down by the panel's fixture.
class SimulatedDevice : public LoginFixture {
public:
    using LoginFixture::DeviceInfo;
    using LoginFixture::device;
    using LoginFixture::kPassword;
    using LoginFixture::sim;
    // Forwards to the fixture's own set-up, so that another fixture can hold the simulator as a
    // member and decide when it runs.
    void Start() { LoginFixture::SetUp(); }
    void Stop() { LoginFixture::TearDown(); }

private:
    // A test fixture is abstract until TestBody is defined; the empty body makes it possible to
    // create this object outside a test.
    void TestBody() override {}
};

// Total 0 stands for no card in these tests. The version texts are fixed so that the panel's
// version line can be compared.
SettingsService::Settings WithCard(int totalMB, int freeMB)
{
    SettingsService::Settings settings;
    settings.version.softwareName = "cam";
    settings.version.softwareVersion = "2.1";
    settings.version.hardwareName = "board";
    settings.version.hardwareVersion = "7";
    settings.record.totalMB = totalMB;
    settings.record.freeMB = freeMB;
    return settings;
}

// The 21 bytes hold three periods of seven: an enabled flag, then hour, minute and second of the
// start and of the end. So {1, 3, 30, 0, 4, 0, 0} is an enabled 03:30 to 04:00. Slots left out by
// the caller are zero.
SettingsService::Settings WithPeriods(int count, std::array<uint8_t, 21> periodSlots)
{
    SettingsService::Settings settings = WithCard(30000, 512);
    settings.alarm.periodCount = static_cast<int8_t>(count);
    settings.alarm.periodSlots = periodSlots;
    return settings;
}

}  // namespace

// Runs the main window against a simulated device that is listed in two groups. The helpers press
// the panel's own buttons and emit the dialogs' signals, then wait for the page change that marks
// the end of the device request.
class DevDetailFixture : public DevListActionsFixture {
protected:
    void SetUp() override
    {
        // The simulator has to run first, because its port is put into the configuration before
        // the window opens for account 0.
        device.Start();
        DevListActionsFixture::SetUp();
        YK::Utility::Config::Override("device.lanPort", std::to_string(device.device.port));
        Open(0);
        Info listed = device.DeviceInfo();
        // The same device sits in both groups, so a test can tell whether a change reached every
        // record of it or just the one that was clicked.
        QList<DevListSystem::Group> groups{Group("x", {}), Group("Garden", {})};
        groups[0].devList << listed;
        groups[1].devList << listed;
        Commit(groups);
    }

    void TearDown() override
    {
        // The reverse of SetUp: the window goes first, while the device it may still be talking to
        // is running.
        DevListActionsFixture::TearDown();
        device.Stop();
    }

    // Asks for the details of the listed device and waits for the panel, or for the notice
    // when it cannot open.
    bool OpenPanel(Info info)
    {
        // Emits the signal of the device tree directly, with no menu involved. The result is false
        // when the details page has not appeared within the waiting time.
        emit view->DevTree()->sigDevDetail(info, 0);
        return QTest::qWaitFor([&] { return view->RightStack()->currentIndex() == MainView::DevInfoPage; }, kWaitMs);
    }
    bool OpenPanel() { return OpenPanel(view->DevGroups()[0].devList[0]); }

    // Saves and waits for the notice.
    void Save()
    {
        view->m_devInfoSaveButton->click();
        // Returning to the preview page is the sign that the save has finished. A failed ASSERT
        // leaves just this helper, so the calling test goes on to its next line.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->RightStack()->currentIndex() == MainView::PreviewPage; },
                                    kWaitMs));
        EXPECT_EQ(HintText(view->NoticeHint()), "设置成功!");
    }

    QString Capacity() const { return view->m_capacityText->GetText(); }
    bool FormatEnabled() const { return view->m_formatButton->isEnabled(); }
    // The chosen option is recognised by the image its switch shows; -1 means that no switch shows
    // the chosen image.
    int Option() const
    {
        for (int i = 0; i < view->m_periodSwitches.size(); ++i)
            if (view->m_periodSwitches[i]->GetImageIndex() == 1)
                return i;
        return -1;
    }
    // The shown rows: text, and whether the row can be deleted (blue) or not (grey).
    std::vector<std::pair<QString, bool>> Rows() const
    {
        std::vector<std::pair<QString, bool>> rows;
        // Row widgets exist whether or not they are in use, so hidden ones are skipped. The three
        // lists run in parallel: the same index gives the tag, the text and the delete button of
        // one row.
        for (int i = 0; i < view->m_periodTags.size(); ++i)
            if (!view->m_periodTags[i]->isHidden())
                rows.push_back({view->m_periodTexts[i]->GetText(), view->m_periodDeleteButtons[i]->isEnabled()});
        return rows;
    }
    void AddPeriod(QString text)
    {
        view->m_addPeriodButton->click();
        ASSERT_TRUE(view->AddAlarmTimeDialog());
        // Hands the text over as the dialog would on confirmation, without going through its input
        // fields.
        emit view->AddAlarmTimeDialog()->sigAddTime(text);
    }
    void ClickOption(int option) { view->m_periodSwitches[option]->click(); }
    QYkWidget::TextInput* NameInput() const { return view->m_devNameInput; }
    QString Versions() const { return view->m_softwareText->GetText() + " " + view->m_hardwareText->GetText(); }
    bool SaveShown() const { return view->m_devInfoSaveButton->isVisible(); }
    void Back() { view->m_devInfoBackButton->click(); }
    void ClickAddPeriod() { view->m_addPeriodButton->click(); }
    void ClickFormat() { view->m_formatButton->click(); }
    QYkWidget::TButton* ChangePwdButton() const { return view->m_changePwdButton; }

    SimulatedDevice device;
};

TEST_F(DevDetailFixture, CapacityShowsFreeOverTotalOrNoCard)
{
    struct Case {
        int total;
        int free;
        QString shown;
        bool format;
    };
    // Sizes below 1024 MB are shown in MB, larger ones in GB with two decimals: 30000 / 1024 =
    // 29.297, shown as 29.30, and 2048 / 1024 = 2.00. The value 1023 is the last one in MB.
    // Without a card there is nothing to format, so that button is off.
    const Case cases[] = {{30000, 512, "512MB/29.30GB", true},
                          {30000, 2048, "2.00GB/29.30GB", true},
                          {30000, 1023, "1023MB/29.30GB", true},
                          {0, 0, "未插入内存卡", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        device.sim->settings().setSettings(WithCard(c.total, c.free));
        ASSERT_TRUE(OpenPanel());
        EXPECT_EQ(Capacity(), c.shown);
        EXPECT_EQ(FormatEnabled(), c.format);
        EXPECT_EQ(Versions(), "cam_2.1 board_7");
        EXPECT_TRUE(SaveShown());
        Back();
        // Checked without waiting, since going back needs no answer from the device.
        EXPECT_EQ(view->RightStack()->currentIndex(), MainView::PreviewPage);
        EXPECT_FALSE(SaveShown());
    }
}

TEST_F(DevDetailFixture, PeriodsOpenAsTheirOptionAndSaveAsTheChosenOne)
{
    // One period from 08:00 to 20:00 opens as option 1, whose row cannot be deleted. Saving it
    // untouched must write back the same count and bytes.
    device.sim->settings().setSettings(WithPeriods(1, {1, 8, 0, 0, 20, 0, 0}));
    ASSERT_TRUE(OpenPanel());
    EXPECT_EQ(Option(), 1);
    EXPECT_EQ(Rows(), (std::vector<std::pair<QString, bool>>{{"08:00-20:00", false}})) << "one grey row";
    Save();
    // Read from the simulator, so this is what arrived at the device and not what the panel
    // believes it sent.
    auto stored = device.sim->settings().settings().alarm;
    EXPECT_EQ(stored.periodCount, 1);
    EXPECT_EQ(stored.periodSlots, (std::array<uint8_t, 21>{1, 8, 0, 0, 20, 0, 0}));

    // These two periods open as option 3, where each row can be deleted.
    device.sim->settings().setSettings(WithPeriods(2, {1, 1, 0, 0, 2, 0, 0, 1, 3, 30, 0, 4, 0, 0}));
    ASSERT_TRUE(OpenPanel());
    EXPECT_EQ(Option(), 3);
    EXPECT_EQ(Rows(), (std::vector<std::pair<QString, bool>>{{"01:00-02:00", true}, {"03:30-04:00", true}}));

    // The same period twice shows once; a fourth cannot be added.
    AddPeriod("05:00-06:00");
    AddPeriod("05:00-06:00");
    EXPECT_EQ(Rows().size(), 3u);
    // The dialog is still open from AddPeriod. It is closed here so that the visibility check
    // below tells whether the next click opened it again.
    view->AddAlarmTimeDialog()->close();
    ClickAddPeriod();
    EXPECT_FALSE(view->AddAlarmTimeDialog()->isVisible()) << "three rows: no dialog";

    // All day: every row goes out disabled and the count says how many there are.
    ClickOption(0);
    Save();
    stored = device.sim->settings().settings().alarm;
    EXPECT_EQ(stored.periodCount, 3);
    // Compared with the rows above, just the first byte of each group of seven turns to 0. The
    // times stay, including the added 05:00 to 06:00 in the third group.
    EXPECT_EQ(stored.periodSlots, (std::array<uint8_t, 21>{0, 1, 0, 0, 2, 0, 0, 0, 3, 30, 0, 4, 0, 0, 0, 5, 0, 0, 6, 0, 0}));
}

TEST_F(DevDetailFixture, ClearedNicknameLeavesBothKeys)
{
    device.sim->settings().setSettings(WithCard(0, 0));
    ASSERT_TRUE(OpenPanel());
    NameInput()->setText("porch");
    Save();
    const int id = device.sim->deviceId();
    EXPECT_EQ(Ini(NicknameKey("nicknameId")), QString::number(id));
    EXPECT_EQ(Ini(NicknameKey("nickname")), QString("porch"));

    ASSERT_TRUE(OpenPanel());
    EXPECT_EQ(NameInput()->text(), "porch");
    NameInput()->clear();
    Save();
    // The key may be gone or hold something else; either is accepted as long as it no longer names
    // this device.
    EXPECT_NE(Ini(NicknameKey("nicknameId")).value_or(""), QString::number(id));
    // The nickname map is shared with the window's code, so it is read under the device list lock.
    std::lock_guard<std::mutex> guard(g_devListLock);
    EXPECT_FALSE(g_nicknameMap.contains(id));
}

TEST_F(DevDetailFixture, PasswordChangeIsUsedByTheNextReadAndNeverLogged)
{
    // Created before the panel opens, so that the lines of both logins and of the change itself
    // are collected.
    DebugLog log;
    device.sim->settings().setSettings(WithCard(0, 0));
    ASSERT_TRUE(OpenPanel());
    ChangePwdButton()->click();
    ASSERT_TRUE(view->DetailPwdDialog() && view->DetailPwdDialog()->isVisible());
    emit view->DetailPwdDialog()->sigChangePwd(device.kPassword, "admin", "N3w-pass!");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->RightStack()->currentIndex() == MainView::PreviewPage; }, kWaitMs));
    EXPECT_EQ(HintText(view->NoticeHint()), "修改密码成功!");
    EXPECT_EQ(device.sim->password(), "N3w-pass!");
    // The device is listed twice, and both records must carry the new password.
    for (const auto& group : view->DevGroups())
        for (const auto& record : group.devList)
            EXPECT_EQ(record.password, "N3w-pass!");
    // The list is stored some time after the notice appears, so the test waits for account 0's
    // entry before it opens the panel again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Ini(QStringLiteral("devices/0/devlist")).value_or("").isEmpty(); },
                                kWaitMs));
    // The next read logs in with the stored record.
    ASSERT_TRUE(OpenPanel());
    // Runs after the second read, so it covers the old password, the new one and every step that
    // used either.
    for (const QString& line : log.Lines()) {
        EXPECT_FALSE(line.contains(device.kPassword)) << line.toStdString();
        EXPECT_FALSE(line.contains("N3w-pass!")) << line.toStdString();
    }
}

TEST_F(DevDetailFixture, RefusedCredentialsAreAskedAndSavedInEveryRecord)
{
    device.sim->settings().setSettings(WithCard(0, 0));
    device.sim->refuse(1012);
    Info listed = view->DevGroups()[0].devList[0];
    // OpenPanel would wait for the details page, which must not open here; the request for new
    // credentials is awaited instead.
    emit view->DevTree()->sigDevDetail(listed, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->DetailCredentialsDialog() &&
                                             view->DetailCredentialsDialog()->isVisible(); }, kWaitMs));
    EXPECT_NE(view->RightStack()->currentIndex(), MainView::DevInfoPage);
    // The simulator has to accept the new password before the dialog is answered, because the
    // answer starts another read at once.
    device.sim->refuse(0);
    device.sim->setCredentials("admin", "fresh-pass");
    emit view->DetailCredentialsDialog()->sigChangeDevInfo("admin", "fresh-pass");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->RightStack()->currentIndex() == MainView::DevInfoPage; }, kWaitMs));
    for (const auto& group : view->DevGroups()) {
        // One record per group shows that the existing entry was updated and that no second one
        // was added.
        ASSERT_EQ(group.devList.size(), 1);
        EXPECT_EQ(group.devList[0].password, "fresh-pass");
    }
}

TEST_F(DevDetailFixture, FormatAsksThenFormatsTheCard)
{
    device.sim->settings().setSettings(WithCard(30000, 512));
    ASSERT_TRUE(OpenPanel());
    ClickFormat();
    ASSERT_TRUE(view->FormatDialog() && view->FormatDialog()->isVisible());
    emit view->FormatDialog()->sigFormat();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->RightStack()->currentIndex() == MainView::PreviewPage; }, kWaitMs));
    EXPECT_EQ(HintText(view->NoticeHint()), "设备正在格式化TF卡，请勿断电注意听设备提示!");
    // Exactly one request reached the device, so opening the dialog did not format anything by
    // itself and the confirmation was not sent twice.
    EXPECT_EQ(device.sim->settings().formatCount(), 1);
}
