<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>ChangeLanguageView</name>
    <message>
        <source>语言变更</source>
        <translation>Language Change</translation>
    </message>
    <message>
        <source>此项变更需要重新启动客户端才能生效，</source>
        <translation>This change takes effect after the client restarts,</translation>
    </message>
    <message>
        <source>是否重新启动?</source>
        <translation>restart now?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CheckUpdateView</name>
    <message>
        <source>检测版本更新</source>
        <translation>Check for Updates</translation>
    </message>
</context>
<context>
    <name>CloseLoopRecordHintView</name>
    <message>
        <source>关闭循环录制模式</source>
        <translation>Turn Off Loop Recording</translation>
    </message>
    <message>
        <source>关闭该选项，当磁盘已满将会停止录制</source>
        <translation>With this option off, recording stops when the disk is full.</translation>
    </message>
    <message>
        <source>你确定要关闭?</source>
        <translation>Are you sure you want to turn it off?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CpuHintView</name>
    <message>
        <source>温馨提示</source>
        <translation>Reminder</translation>
    </message>
    <message>
        <source>检测到软件当前性能不足，可能会导致预览延迟、卡</source>
        <translation>The software is running short of performance, which may</translation>
    </message>
    <message>
        <source>顿、跳帧等现象。</source>
        <translation>cause preview delay, stutter or dropped frames.</translation>
    </message>
    <message>
        <source>建议:</source>
        <translation>Suggestions:</translation>
    </message>
    <message>
        <source>1.预览时清晰度使用标清设定。</source>
        <translation>1. Preview in standard definition.</translation>
    </message>
    <message>
        <source>2.减少同时预览或录像的设备数量。</source>
        <translation>2. Reduce the number of devices previewed or</translation>
    </message>
    <message>
        <source> </source>
        <translation>    recorded at the same time.</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Got it</translation>
    </message>
</context>
<context>
    <name>DelDownloadFile</name>
    <message>
        <source>删除下载文件</source>
        <translation>Delete Download</translation>
    </message>
    <message>
        <source>您确定将下载任务从列表中删除?</source>
        <translation>Remove the download task from the list?</translation>
    </message>
    <message>
        <source>同时删除文件</source>
        <translation>Also delete the file</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DelPicHintView</name>
    <message>
        <source>删除文件</source>
        <translation>Delete File</translation>
    </message>
    <message>
        <source>你确定要删除此文件?</source>
        <translation>Are you sure you want to delete this file?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DevMenu</name>
    <message>
        <source>开始播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>Device Settings</translation>
    </message>
    <message>
        <source>云服务</source>
        <translation>Cloud Service</translation>
    </message>
    <message>
        <source>删除设备</source>
        <translation>Delete Device</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>FileMenu</name>
    <message>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>删除文件</source>
        <translation>Delete File</translation>
    </message>
</context>
<context>
    <name>FormatView</name>
    <message>
        <source>是否格式化存储卡?</source>
        <translation>Format the memory card?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>GroupMenu</name>
    <message>
        <source>添加分组</source>
        <translation>Add Group</translation>
    </message>
    <message>
        <source>设置分组</source>
        <translation>Edit Group</translation>
    </message>
    <message>
        <source>删除分组</source>
        <translation>Delete Group</translation>
    </message>
</context>
<context>
    <name>IdSelectMenu</name>
    <message>
        <source>ID:%1</source>
        <translation>ID:%1</translation>
    </message>
    <message>
        <source>所有</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>OpenLoopRecordHintView</name>
    <message>
        <source>开启循环录制模式</source>
        <translation>Turn On Loop Recording</translation>
    </message>
    <message>
        <source>勾选该选项，会自动循坏覆盖旧的录制视频!</source>
        <translation>With this option on, old recordings are overwritten in a loop!</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Got it</translation>
    </message>
</context>
<context>
    <name>ReLoginView</name>
    <message>
        <source>重新登录</source>
        <translation>Log In Again</translation>
    </message>
    <message>
        <source>身份信息已过期!</source>
        <translation>Your identity has expired!</translation>
    </message>
    <message>
        <source>你是否要重新登录?</source>
        <translation>Do you want to log in again?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>去登录</source>
        <translation>Log In</translation>
    </message>
</context>
<context>
    <name>SystemMenu</name>
    <message>
        <source>打开Vyrano</source>
        <translation>Open Vyrano</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>deviceNumHint</name>
    <message>
        <source>管理设备（</source>
        <translation>Managed devices (</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>/0)</source>
        <translation>/0)</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>/%1)</source>
        <translation>/%1)</translation>
    </message>
</context>
<context>
    <name>AccountLoginSystem</name>
    <message>
        <source>验证码错误</source>
        <translation>Wrong verification code</translation>
    </message>
    <message>
        <source>验证码过期</source>
        <translation>Verification code expired</translation>
    </message>
    <message>
        <source>用户名格式错误</source>
        <translation>User name format is wrong</translation>
    </message>
    <message>
        <source>邮箱手机号格式错误</source>
        <translation>Email and mobile phone number format error</translation>
    </message>
    <message>
        <source>邮箱手机号已经注册</source>
        <translation>Email and mobile phone number have been registered</translation>
    </message>
    <message>
        <source>密码长度不是6-14位</source>
        <translation>Password length should be 6-14 characters</translation>
    </message>
    <message>
        <source>账户不存在</source>
        <translation>Account does not exist</translation>
    </message>
    <message>
        <source>用户名或者密码错误</source>
        <translation>Username or password is wrong</translation>
    </message>
    <message>
        <source>原密码不正确</source>
        <translation>Original password error</translation>
    </message>
    <message>
        <source>此用户未激活</source>
        <translation>User is not activated</translation>
    </message>
    <message>
        <source>此用户已激活</source>
        <translation>User has been activated</translation>
    </message>
    <message>
        <source>User did not set a mail.</source>
        <translation>User did not set a mail.</translation>
    </message>
    <message>
        <source>Info is not exist.</source>
        <translation>Info is not exist.</translation>
    </message>
    <message>
        <source>Area has been set up.</source>
        <translation>Area has been set up.</translation>
    </message>
    <message>
        <source>Area has not been set up.</source>
        <translation>Area has not been set up.</translation>
    </message>
    <message>
        <source>No such device.</source>
        <translation>No such device.</translation>
    </message>
    <message>
        <source>Decive is too much.</source>
        <translation>Decive is too much.</translation>
    </message>
    <message>
        <source>Users have not open the cloud service.</source>
        <translation>Users have not open the cloud service.</translation>
    </message>
    <message>
        <source>No corresponding information was found.</source>
        <translation>No corresponding information was found.</translation>
    </message>
    <message>
        <source>The device has been bound to the cloud service.</source>
        <translation>The device has been bound to the cloud service.</translation>
    </message>
    <message>
        <source>the cloud service has been bound to the device.</source>
        <translation>the cloud service has been bound to the device.</translation>
    </message>
    <message>
        <source>Token is incorrect.</source>
        <translation>Token is incorrect.</translation>
    </message>
    <message>
        <source>Token is overdue.</source>
        <translation>Token is overdue.</translation>
    </message>
    <message>
        <source>The old service has not been bound to device, or the new servier has been bound to device.</source>
        <translation>The old service has not been bound to device, or the new servier has been bound to device.</translation>
    </message>
    <message>
        <source>User have no telephone service.</source>
        <translation>User have no telephone service.</translation>
    </message>
    <message>
        <source>Service is overdue.</source>
        <translation>Service is overdue.</translation>
    </message>
    <message>
        <source>The service is not include telephone service.</source>
        <translation>The service is not include telephone service.</translation>
    </message>
    <message>
        <source>The service has been closed or not in duration.</source>
        <translation>The service has been closed or not in duration.</translation>
    </message>
    <message>
        <source>the service is over today.</source>
        <translation>the service is over today.</translation>
    </message>
    <message>
        <source>Frequent operation.</source>
        <translation>Frequent operation.</translation>
    </message>
    <message>
        <source>Dualing failure.</source>
        <translation>Dualing failure.</translation>
    </message>
    <message>
        <source>List is empty.</source>
        <translation>List is empty.</translation>
    </message>
    <message>
        <source>The cloud service of device is exist.</source>
        <translation>The cloud service of device is exist.</translation>
    </message>
    <message>
        <source>The cloud service of device is not exist.</source>
        <translation>The cloud service of device is not exist.</translation>
    </message>
    <message>
        <source>The list of goods is empty.</source>
        <translation>The list of goods is empty.</translation>
    </message>
    <message>
        <source>Lack of storage.</source>
        <translation>Lack of storage.</translation>
    </message>
    <message>
        <source>The payment method is not supported.</source>
        <translation>The payment method is not supported.</translation>
    </message>
    <message>
        <source>The renewal service does not conform to the origin.</source>
        <translation>The renewal service does not conform to the origin.</translation>
    </message>
    <message>
        <source>No matching check code was found.</source>
        <translation>No matching check code was found.</translation>
    </message>
    <message>
        <source>The redeem code has been used or expired.</source>
        <translation>The redeem code has been used or expired.</translation>
    </message>
    <message>
        <source>No receiver was found.</source>
        <translation>No receiver was found.</translation>
    </message>
    <message>
        <source>The receiver have been received.</source>
        <translation>The receiver have been received.</translation>
    </message>
    <message>
        <source>His devices not be shared.</source>
        <translation>His devices not be shared.</translation>
    </message>
    <message>
        <source>No device is shared.</source>
        <translation>No device is shared.</translation>
    </message>
    <message>
        <source>No matching infomation was found.</source>
        <translation>No matching infomation was found.</translation>
    </message>
    <message>
        <source>Other error.</source>
        <translation>Other error.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>新、旧密码不能为空</source>
        <translation>Old and new passwords cannot be empty</translation>
    </message>
    <message>
        <source>旧密码不能为空</source>
        <translation>Old password cannot be empty</translation>
    </message>
    <message>
        <source>新密码不能为空</source>
        <translation>New password cannot be empty</translation>
    </message>
    <message>
        <source>未知错误，请稍后重试</source>
        <translation>Unknown error, please try again later</translation>
    </message>
    <message>
        <source>新旧密码不能相同</source>
        <translation>The new password cannot be the same as the old one</translation>
    </message>
    <message>
        <source>密码由8~40位字母、数字或符号组成</source>
        <translation>The password consists of 8-40 letters, digits or symbols</translation>
    </message>
    <message>
        <source>修改成功</source>
        <translation>Changed successfully</translation>
    </message>
    <message>
        <source>修改失败,请检查网络</source>
        <translation>Change failed, please check the network</translation>
    </message>
</context>
<context>
    <name>RegisterSystem</name>
    <message>
        <source>邮箱号不能为空</source>
        <translation>Email cannot be empty</translation>
    </message>
    <message>
        <source>邮箱号格式错误</source>
        <translation>Email format error</translation>
    </message>
    <message>
        <source>邮箱号已经注册</source>
        <translation>Email has been registered</translation>
    </message>
    <message>
        <source>手机号不能为空</source>
        <translation>Phone number cannot be empty</translation>
    </message>
    <message>
        <source>手机号格式错误</source>
        <translation>Phone number format error</translation>
    </message>
    <message>
        <source>手机号已经注册</source>
        <translation>Phone number has been registered</translation>
    </message>
</context>
<context>
    <name>ResetSystem</name>
    <message>
        <source>邮箱号不能为空</source>
        <translation>Email cannot be empty</translation>
    </message>
    <message>
        <source>邮箱号格式错误</source>
        <translation>Email format error</translation>
    </message>
    <message>
        <source>手机号不能为空</source>
        <translation>Phone number cannot be empty</translation>
    </message>
    <message>
        <source>手机号格式错误</source>
        <translation>Phone number format error</translation>
    </message>
</context>
<context>
    <name>CalendarWidget</name>
    <message>
        <source>时</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>分</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>Second</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DateTimeHint</name>
    <message>
        <source>2020/07/02 01:01:01</source>
        <translation>2020/07/02 01:01:01</translation>
    </message>
</context>
<context>
    <name>DownloadProgressBar</name>
    <message>
        <source>下载中</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>下载完成</source>
        <translation>Downloaded</translation>
    </message>
</context>
<context>
    <name>DownloadView</name>
    <message>
        <source>下载管理</source>
        <translation>Download Manager</translation>
    </message>
    <message>
        <source>暂无下载记录!</source>
        <translation>No download records!</translation>
    </message>
    <message>
        <source>一键清除</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>等待中</source>
        <translation>Waiting</translation>
    </message>
</context>
<context>
    <name>PlayProgressBar</name>
    <message>
        <source>00:00</source>
        <translation>00:00</translation>
    </message>
    <message>
        <source>/</source>
        <translation>/</translation>
    </message>
</context>
<context>
    <name>SearchDevItem</name>
    <message>
        <source>ID: 00000000</source>
        <translation>ID: 00000000</translation>
    </message>
</context>
<context>
    <name>DelDevView</name>
    <message>
        <source>删除设备</source>
        <translation>Delete Device</translation>
    </message>
    <message>
        <source>你确定要删除此设备?</source>
        <translation>Are you sure you want to delete this device?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DelGroupView</name>
    <message>
        <source>删除分组</source>
        <translation>Delete Group</translation>
    </message>
    <message>
        <source>你确定要删除此分组?</source>
        <translation>Are you sure you want to delete this group?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AddGroupView</name>
    <message>
        <source>添加分组</source>
        <translation>Add Group</translation>
    </message>
    <message>
        <source>分组名称</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>请输入分组名称</source>
        <translation>Enter a group name</translation>
    </message>
    <message>
        <source>分组已存在!</source>
        <translation>The group already exists!</translation>
    </message>
    <message>
        <source>分组名称不能为空！</source>
        <translation>The group name cannot be empty!</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>SetGroupView</name>
    <message>
        <source>设置分组</source>
        <translation>Group Settings</translation>
    </message>
    <message>
        <source>分组名称</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>请输入分组名称</source>
        <translation>Enter a group name</translation>
    </message>
    <message>
        <source>分组已存在!</source>
        <translation>The group already exists!</translation>
    </message>
    <message>
        <source>分组名称不能为空！</source>
        <translation>The group name cannot be empty!</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>PreviewWidget</name>
    <message>
        <source>网络信号差,请稍等</source>
        <translation>Poor network, please wait</translation>
    </message>
    <message>
        <source>连接失败！</source>
        <translation>Connection failed!</translation>
    </message>
    <message>
        <source>用户名或密码错误,</source>
        <translation>Wrong user name or password,</translation>
    </message>
    <message>
        <source>请设置设备密码！</source>
        <translation>Please set the device password!</translation>
    </message>
    <message>
        <source>重新连接</source>
        <translation>Reconnect</translation>
    </message>
    <message>
        <source>点击修改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>Set password</translation>
    </message>
    <message>
        <source>点击修改账户、密码</source>
        <translation>Change user and password</translation>
    </message>
    <message>
        <source>点击设置密码</source>
        <translation>Set a password</translation>
    </message>
    <message>
        <source>连接中...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>对讲结束!</source>
        <translation>Talk ended!</translation>
    </message>
    <message>
        <source>录屏完成!</source>
        <translation>Recorded!</translation>
    </message>
    <message>
        <source>录屏完成!已保存至文件</source>
        <translation>Recorded! Saved to file</translation>
    </message>
    <message>
        <source>截图完成!</source>
        <translation>Captured!</translation>
    </message>
    <message>
        <source>截图完成!已保存至文件</source>
        <translation>Captured! Saved to file</translation>
    </message>
</context>
<context>
    <name>RecordHint</name>
    <message>
        <source>录屏中</source>
        <translation>REC</translation>
    </message>
</context>
<context>
    <name>PlayingHereHint</name>
    <message>
        <source>我在这里播放啦!</source>
        <translation>I am playing here!</translation>
    </message>
</context>
<context>
    <name>ChangeDevInfoView</name>
    <message>
        <source>用户或密码错误</source>
        <translation>Wrong user or password</translation>
    </message>
    <message>
        <source>(ID:%1)</source>
        <translation>(ID:%1)</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>Enter the user name</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter the password</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SetPwdHintWidget</name>
    <message>
        <source>密码安全提示</source>
        <translation>Password Security</translation>
    </message>
    <message>
        <source>当前未设置密码,设置密码,</source>
        <translation>No password is set. Set one</translation>
    </message>
    <message>
        <source>进一步提高设备的隐私安全!</source>
        <translation>to better protect the device's privacy!</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>Set Password</translation>
    </message>
</context>
<context>
    <name>SetPwdView</name>
    <message>
        <source>修改设备密码</source>
        <translation>Change Device Password</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>原密码</source>
        <translation>Old password</translation>
    </message>
    <message>
        <source>设置新密码</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>确认新密码</source>
        <translation>Confirm new password</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>Enter the user name</translation>
    </message>
    <message>
        <source>请输入原密码</source>
        <translation>Enter the old password</translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation>Enter the new password</translation>
    </message>
    <message>
        <source>请再次输入新密码</source>
        <translation>Enter the new password again</translation>
    </message>
    <message>
        <source>用户名不能为空</source>
        <translation>The user name cannot be empty</translation>
    </message>
    <message>
        <source>原密码错误</source>
        <translation>Wrong old password</translation>
    </message>
    <message>
        <source>密码由8~40位字母、数字或符号组成!</source>
        <translation>Use 8 to 40 letters, digits or symbols!</translation>
    </message>
    <message>
        <source>确认修改</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>用户名不能为空!</source>
        <translation>The user name cannot be empty!</translation>
    </message>
    <message>
        <source>原密码不能为空!</source>
        <translation>The old password cannot be empty!</translation>
    </message>
    <message>
        <source>原密码错误!</source>
        <translation>Wrong old password!</translation>
    </message>
    <message>
        <source>请输入确认密码!</source>
        <translation>Please confirm the password!</translation>
    </message>
    <message>
        <source>两次输入的密码不一致!</source>
        <translation>The two passwords differ!</translation>
    </message>
    <message>
        <source>新密码不能与原密码相同!</source>
        <translation>The new password must differ from the old one!</translation>
    </message>
    <message>
        <source>设置失败!</source>
        <translation>Setting failed!</translation>
    </message>
</context>
<context>
    <name>AddCustomLayoutWidget</name>
    <message>
        <source>添加自定义窗口</source>
        <translation>Add Custom Window</translation>
    </message>
    <message>
        <source>编辑自定义窗口</source>
        <translation>Edit Custom Window</translation>
    </message>
    <message>
        <source>自定义窗口已存在!</source>
        <translation>The custom window already exists!</translation>
    </message>
    <message>
        <source>窗口名称不能为空！</source>
        <translation>The window name cannot be empty!</translation>
    </message>
    <message>
        <source>请输入窗口名称</source>
        <translation>Enter a window name</translation>
    </message>
    <message>
        <source>合并</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>取消合并</source>
        <translation>Unmerge</translation>
    </message>
    <message>
        <source>窗口名称</source>
        <translation>Window name</translation>
    </message>
    <message>
        <source>规格</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>CustomLayoutWidget</name>
    <message>
        <source>自定义窗口</source>
        <translation>Custom Window</translation>
    </message>
    <message>
        <source>添加窗口</source>
        <translation>Add Window</translation>
    </message>
    <message>
        <source>编辑窗口</source>
        <translation>Edit Window</translation>
    </message>
</context>
<context>
    <name>MessageItemWidget</name>
    <message>
        <source>人形检测报警</source>
        <translation>Human detection alarm</translation>
    </message>
    <message>
        <source>移动侦测报警</source>
        <translation>Motion detection alarm</translation>
    </message>
    <message>
        <source>人体感应报警</source>
        <translation>Body sensor alarm</translation>
    </message>
    <message>
        <source>哭声侦测报警</source>
        <translation>Crying detection alarm</translation>
    </message>
    <message>
        <source>密码修改报警</source>
        <translation>Password change alarm</translation>
    </message>
    <message>
        <source>其它消息类型</source>
        <translation>Other message types</translation>
    </message>
</context>
<context>
    <name>AlarmPicShowView</name>
    <message>
        <source>报警图片查看</source>
        <translation>Alarm picture view</translation>
    </message>
    <message>
        <source>没有更多报警消息</source>
        <translation>No more alarm messages</translation>
    </message>
    <message>
        <source>获取失败</source>
        <translation>Failed to get</translation>
    </message>
    <message>
        <source>保存成功</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Save failed</translation>
    </message>
</context>
<context>
    <name>AddAlarmTimeView</name>
    <message>
        <source>添加时间段</source>
        <translation>Add time period</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation>End time</translation>
    </message>
    <message>
        <source>时</source>
        <translation>h</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MainView</name>
    <message>
        <source>Vyrano运行中</source>
        <translation>Vyrano is running</translation>
    </message>
    <message>
        <source>录像中，停止录像并保存?</source>
        <translation>Recording. Stop recording and save?</translation>
    </message>
    <message>
        <source>停止预览</source>
        <translation>Stop Preview</translation>
    </message>

    <message>
        <source>首页</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>消息中心</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>我的文件</source>
        <translation>My Files</translation>
    </message>
    <message>
        <source>云服务</source>
        <translation>Cloud Service</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log In</translation>
    </message>

    <message>
        <source>更改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>录像存储路径</source>
        <translation>Recording Folder</translation>
    </message>
    <message>
        <source>图片存储路径</source>
        <translation>Picture Folder</translation>
    </message>
    <message>
        <source>消息免打扰</source>
        <translation>Do Not Disturb</translation>
    </message>
    <message>
        <source>提示音</source>
        <translation>Alert Sound</translation>
    </message>
    <message>
        <source>录像设置</source>
        <translation>Recording Settings</translation>
    </message>
    <message>
        <source>软件语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>最小化到系统托盘</source>
        <translation>Minimize to tray</translation>
    </message>
    <message>
        <source>关闭客户端</source>
        <translation>Quit the client</translation>
    </message>
    <message>
        <source>关闭主面板</source>
        <translation>Closing the Main Window</translation>
    </message>
    <message>
        <source>开启循环录制模式</source>
        <translation>Turn on loop recording</translation>
    </message>
    <message>
        <source>循环录制模式</source>
        <translation>Loop Recording</translation>
    </message>
    <message>
        <source>循环录制模式下，当您录像保存位置的磁盘容量不满1GB时,</source>
        <translation>In loop recording, when less than 1 GB is free on the disk of the recording folder,</translation>
    </message>
    <message>
        <source>新录制视频文件自动覆盖时间最早的视频文件，避免无法继续录像的问题。</source>
        <translation>new recordings replace the oldest ones, so that recording never has to stop.</translation>
    </message>
    <message>
        <source>当前软件版本:</source>
        <translation>Current version:</translation>
    </message>
    <message>
        <source>检测更新</source>
        <translation>Check for Updates</translation>
    </message>
    <message>
        <source>关于Vyrano</source>
        <translation>About Vyrano</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Open Directory</translation>
    </message>
    <message>
        <source>检测到最新版本!</source>
        <translation>A new version is available!</translation>
    </message>
    <message>
        <source>当前版本已经是最新版本了!</source>
        <translation>You are using the latest version!</translation>
    </message>
    <message>
        <source>立即更新</source>
        <translation>Update Now</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Got It</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>文件列表</source>
        <translation>File List</translation>
    </message>
    <message>
        <source>暂无图片文件!</source>
        <translation>No pictures yet!</translation>
    </message>
    <message>
        <source>暂无视频文件!</source>
        <translation>No recordings yet!</translation>
    </message>
    <message>
        <source>图片列表</source>
        <translation>Picture List</translation>
    </message>
    <message>
        <source>视频列表</source>
        <translation>Video List</translation>
    </message>
    <message>
        <source>/未命名</source>
        <translation>/Untitled</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>JPG文件(*.jpg)</source>
        <translation>JPG files (*.jpg)</translation>
        <source>搜索设备</source>
        <translation>Search devices</translation>
    </message>
    <message>
        <source>搜索到底啦!</source>
        <translation>End of search!</translation>
    </message>
    <message>
        <source>暂无设备，请添加设备!</source>
        <translation>No devices yet, please add a device!</translation>
    </message>
    <message>
        <source>添加设备</source>
        <translation>Add Device</translation>
    </message>
    <message>
        <source>连接失败!</source>
        <translation>Connection failed!</translation>
    </message>
    <message>
        <source>(%1/%2)</source>
        <translation>(%1/%2)</translation>
    </message>

    <message>
        <source>报警图片</source>
        <translation>Alarm Pictures</translation>
    </message>
    <message>
        <source>消息列表</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>暂无消息!</source>
        <translation>No messages!</translation>
    </message>
    <message>
        <source>第%1页/共%2页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>该功能需要登录帐号!</source>
        <translation>This feature needs an account!</translation>
    </message>
    <message>
        <source>移动侦测报警</source>
        <translation>Motion Detection Alarm</translation>
    </message>
    <message>
        <source>人体感应报警</source>
        <translation>Body Sensor Alarm</translation>
    </message>
    <message>
        <source>人形检测报警</source>
        <translation>Human Detection Alarm</translation>
    </message>
    <message>
        <source>哭声侦测报警</source>
        <translation>Crying Detection Alarm</translation>
    </message>
    <message>
        <source>密码修改报警</source>
        <translation>Password Change Alarm</translation>
    </message>
    <message>
        <source>其他消息类型</source>
        <translation>Other Message</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Vyr登录</source>
        <translation>Vyr Login</translation>
    </message>
    <message>
        <source>登录中</source>
        <translation>Logging in</translation>
    </message>
    <message>
        <source>登录失败,请检查网络!</source>
        <translation>Login failed, please check the network!</translation>
    </message>
    <message>
        <source>Vyrano使用协议</source>
        <translation>Vyrano User Agreement</translation>
    </message>
    <message>
        <source>%1!</source>
        <translation>%1!</translation>
    </message>
    <message>
        <source>没有账号？</source>
        <translation>No account?</translation>
    </message>
    <message>
        <source>去注册</source>
        <translation>Sign up</translation>
    </message>
    <message>
        <source>手机号登录</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>邮箱登录</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>请输入手机号</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>请输入邮箱</source>
        <translation>E-mail address</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>自动登录</source>
        <translation>Auto login</translation>
    </message>
    <message>
        <source>忘记密码</source>
        <translation>Forgot password</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>阅读并通过</source>
        <translation>I have read and accept the </translation>
    </message>
    <message>
        <source>请输入帐号或密码!</source>
        <translation>Please enter the account and password!</translation>
    </message>
    <message>
        <source>邮箱号格式错误!</source>
        <translation>Invalid e-mail address!</translation>
    </message>

    <message>
        <source>%1s重新获取</source>
        <translation>Resend in %1s</translation>
    </message>
    <message>
        <source>8-40位数字、字符、符号的组合</source>
        <translation>8-40 digits, letters and symbols</translation>
    </message>
    <message>
        <source>中国大陆</source>
        <translation>Mainland China</translation>
    </message>
    <message>
        <source>亚洲</source>
        <translation>Asia</translation>
    </message>
    <message>
        <source>非洲</source>
        <translation>Africa</translation>
    </message>
    <message>
        <source>欧洲</source>
        <translation>Europe</translation>
    </message>
    <message>
        <source>北美洲</source>
        <translation>North America</translation>
    </message>
    <message>
        <source>大洋洲</source>
        <translation>Oceania</translation>
    </message>
    <message>
        <source>南美洲</source>
        <translation>South America</translation>
    </message>
    <message>
        <source>刷新二维码</source>
        <translation>Refresh QR code</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>手机注册</source>
        <translation>Phone sign-up</translation>
    </message>
    <message>
        <source>邮箱注册</source>
        <translation>E-mail sign-up</translation>
    </message>
    <message>
        <source>打开vyrano App扫描二维码登录</source>
        <translation>Scan the QR code with the vyrano app to log in</translation>
    </message>
    <message>
        <source>扫码登录</source>
        <translation>QR code login</translation>
    </message>
    <message>
        <source>注册</source>
        <translation>Sign up</translation>
    </message>
    <message>
        <source>注册失败，请检查网络!</source>
        <translation>Sign-up failed, please check the network!</translation>
    </message>
    <message>
        <source>注册成功!</source>
        <translation>Signed up!</translation>
    </message>
    <message>
        <source>注册成功!请登录~</source>
        <translation>Signed up! Please log in~</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Get code</translation>
    </message>
    <message>
        <source>获取验证码失败，请检查网络!</source>
        <translation>Could not get the code, please check the network!</translation>
    </message>
    <message>
        <source>请输入邮箱地址</source>
        <translation>E-mail address</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>输入8-40位数字、字符、符号的组合</source>
        <translation>Enter 8-40 digits, letters and symbols</translation>
    </message>
    <message>
        <source>返回登录</source>
        <translation>Back to login</translation>
    </message>
    <message>
        <source>重置密码</source>
        <translation>Reset password</translation>
    </message>
    <message>
        <source>重置密码失败，请检查网络!</source>
        <translation>Password reset failed, please check the network!</translation>
    </message>
    <message>
        <source>重置成功!</source>
        <translation>Password reset!</translation>
    </message>
    <message>
        <source>验证码发送成功，请注意接收!</source>
        <translation>Code sent, please check!</translation>
    </message>
</context>
<context>
    <name>RegionCompositeWidget</name>
    <message>
        <source>地区</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>中国大陆</source>
        <translation>Mainland China</translation>
    </message>
</context>
<context>
    <name>AccountView</name>
    <message>
        <source>修改密码</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Log Out</translation>
    </message>
</context>
<context>
    <name>AccountSetPwdView</name>
    <message>
        <source>修改密码</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>原密码</source>
        <translation>Old password</translation>
    </message>
    <message>
        <source>设置新密码</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>确认新密码</source>
        <translation>Confirm new password</translation>
    </message>
    <message>
        <source>请输入原密码</source>
        <translation>Enter the old password</translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation>Enter a new password</translation>
    </message>
    <message>
        <source>请再次输入新密码</source>
        <translation>Enter the new password again</translation>
    </message>
    <message>
        <source>原密码错误</source>
        <translation>Wrong old password</translation>
    </message>
    <message>
        <source>密码由8~40位字母、数字或符号组成!</source>
        <translation>The password must be 8 to 40 letters, digits or symbols!</translation>
    </message>
    <message>
        <source>确认修改</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>修改完成!</source>
        <translation>Password changed!</translation>
    </message>
    <message>
        <source>原密码不能为空!</source>
        <translation>The old password cannot be empty!</translation>
    </message>
    <message>
        <source>请输入确认密码!</source>
        <translation>Please confirm the password!</translation>
    </message>
    <message>
        <source>两次输入的密码不一致!</source>
        <translation>The two passwords do not match!</translation>
    </message>
    <message>
        <source>新密码不能与原密码相同!</source>
        <translation>The new password cannot be the same as the old one!</translation>
    </message>
</context>
<context>
    <name>PreviewPage</name>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>卡回放</source>
        <translation>Card Playback</translation>
    </message>
    <message>
        <source>云录像</source>
        <translation>Cloud Video</translation>
    </message>
    <message>
        <source>第%1页/共%2页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>标清</source>
        <translation>SD</translation>
    </message>
    <message>
        <source>高清</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>暂停/双击全部暂停</source>
        <translation>Pause / double-click to pause all</translation>
    </message>
    <message>
        <source>截图</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>语音对讲</source>
        <translation>Intercom</translation>
    </message>
    <message>
        <source>显示模式</source>
        <translation>Display Mode</translation>
    </message>
    <message>
        <source>安装模式</source>
        <translation>Installation Mode</translation>
    </message>
    <message>
        <source>画面反转</source>
        <translation>Flip Picture</translation>
    </message>
    <message>
        <source>云台控制</source>
        <translation>PTZ Control</translation>
    </message>
    <message>
        <source>灯光模式</source>
        <translation>Light Mode</translation>
    </message>
    <message>
        <source>色彩模式</source>
        <translation>Color Mode</translation>
    </message>
    <message>
        <source>开灯</source>
        <translation>On</translation>
    </message>
    <message>
        <source>关灯</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>全彩</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>黑白</source>
        <translation>B/W</translation>
    </message>
    <message>
        <source>按下键盘Esc键退出全屏</source>
        <translation>Press Esc to exit full screen</translation>
    </message>
    <message>
        <source>未录制满10秒无法暂停录像!</source>
        <translation>Recordings under 10 seconds cannot be stopped!</translation>
    </message>
    <message>
        <source>格式化</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>修改设备密码</source>
        <translation>Change Device Password</translation>
    </message>
    <message>
        <source>报警提示音</source>
        <translation>Alarm Sound</translation>
    </message>
    <message>
        <source>添加时间段</source>
        <translation>Add Period</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>(空)</source>
        <translation>(Empty)</translation>
    </message>
    <message>
        <source>报警时间段:</source>
        <translation>Alarm period:</translation>
    </message>
    <message>
        <source>全天候报警 (24小时)</source>
        <translation>All day (24 hours)</translation>
    </message>
    <message>
        <source>白天报警 (08:00-20:00)</source>
        <translation>Daytime (08:00-20:00)</translation>
    </message>
    <message>
        <source>晚上报警 (20:00-08:00)</source>
        <translation>Night (20:00-08:00)</translation>
    </message>
    <message>
        <source>自定义时间段</source>
        <translation>Custom periods</translation>
    </message>
    <message>
        <source>(最多添加三个时间段)</source>
        <translation>(at most three periods)</translation>
    </message>
    <message>
        <source>设备信息</source>
        <translation>Device Information</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>设备ID:</source>
        <translation>Device ID:</translation>
    </message>
    <message>
        <source>用户名:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>剩余容量/总容量:</source>
        <translation>Free / total capacity:</translation>
    </message>
    <message>
        <source>当前软件版本:</source>
        <translation>Software version:</translation>
    </message>
    <message>
        <source>当前硬件版本:</source>
        <translation>Hardware version:</translation>
    </message>
    <message>
        <source>录像设置</source>
        <translation>Recording Settings</translation>
    </message>
    <message>
        <source>自动录像 (24小时全天候录制)</source>
        <translation>Record around the clock (24 hours)</translation>
    </message>
    <message>
        <source>报警录制</source>
        <translation>Record on alarm</translation>
    </message>
    <message>
        <source>开启录像音频</source>
        <translation>Record sound</translation>
    </message>
    <message>
        <source>报警设置</source>
        <translation>Alarm Settings</translation>
    </message>
    <message>
        <source>开启报警</source>
        <translation>Alarm on</translation>
    </message>
</context>
<context>
    <name>LivePreview</name>
    <message>
        <source>路径不存在!</source>
        <translation>The path does not exist!</translation>
    </message>
    <message>
        <source>保存录像磁盘低于100M</source>
        <translation>Less than 100 MB free on the recording disk</translation>
    </message>
</context>
<context>
    <name>TFPlaybackVideoList</name>
    <message>
        <source>暂无录像!</source>
        <translation>No video!</translation>
    </message>
</context>
<context>
    <name>Mp4DisplayWidget</name>
    <message>
        <source>mp4播放</source>
        <translation>MP4 playback</translation>
    </message>
    <message>
        <source>截图完成!</source>
        <translation>Captured!</translation>
    </message>
    <message>
        <source>截图完成!已保存至文件</source>
        <translation>Captured! Saved to file</translation>
    </message>
</context>
<context>
    <name>DevListWidget</name>
    <message>
        <source>添加分组</source>
        <translation>Add Group</translation>
    </message>
</context>
<context>
    <name>AlarmPicFiles</name>
    <message>
        <source>/未命名</source>
        <translation>/Unnamed</translation>
    </message>
    <message>
        <source>未命名</source>
        <translation>Unnamed</translation>
    </message>
</context>
<context>
    <name>AlarmMessageView</name>
    <message>
        <source>时间段</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>搜索中...</source>
        <translation>Searching...</translation>
    </message>
    <message>
        <source>暂无报警消息!</source>
        <translation>No alarm messages!</translation>
    </message>
    <message>
        <source>报警消息 (ID:%1)</source>
        <translation>Alarm Messages (ID:%1)</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>JPG文件(*.jpg)</source>
        <translation>JPG file(*.jpg)</translation>
    </message>
    <message>
        <source>移动侦测报警</source>
        <translation>Motion Detection Alarm</translation>
    </message>
    <message>
        <source>人体感应报警</source>
        <translation>Body Sensor Alarm</translation>
    </message>
    <message>
        <source>密码修改报警</source>
        <translation>Password Change Alarm</translation>
    </message>
    <message>
        <source>人形检测报警</source>
        <translation>Human Detection Alarm</translation>
    </message>
    <message>
        <source>其他消息类型</source>
        <translation>Other Message</translation>
    </message>
</context>
<context>
    <name>SearchMsgItem</name>
    <message>
        <source>人形检测报警</source>
        <translation>Human Detection Alarm</translation>
    </message>
    <message>
        <source>移动侦测报警</source>
        <translation>Motion Detection Alarm</translation>
    </message>
    <message>
        <source>人体感应报警</source>
        <translation>Body Sensor Alarm</translation>
    </message>
    <message>
        <source>密码修改报警</source>
        <translation>Password Change Alarm</translation>
    </message>
    <message>
        <source>其它消息类型</source>
        <translation>Other Message</translation>
    </message>
</context>
<context>
    <name>MessagePushWidget</name>
    <message>
        <source>移动侦测报警</source>
        <translation>Motion Detection Alarm</translation>
    </message>
</context>
<context>
    <name>AddDevView</name>
    <message>
        <source>添加设备</source>
        <translation>Add Device</translation>
    </message>
    <message>
        <source>局域网添加</source>
        <translation>Add from LAN</translation>
    </message>
    <message>
        <source>设备ID输入添加</source>
        <translation>Add by Device ID</translation>
    </message>
    <message>
        <source>正在搜索局域网设备，请稍后...</source>
        <translation>Searching the LAN for devices, please wait...</translation>
    </message>
    <message>
        <source>重新搜索</source>
        <translation>Search Again</translation>
    </message>
    <message>
        <source>搜索设备列表</source>
        <translation>Devices Found</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>局域网无设备!</source>
        <translation>No device on the LAN!</translation>
    </message>
    <message>
        <source>请输入设备ID</source>
        <translation>Enter the device ID</translation>
    </message>
</context>
<context>
    <name>MainView</name>
    <message>
        <source>设备已存在!</source>
        <translation>The device already exists!</translation>
    </message>
    <message>
        <source>已添加至设备列表!</source>
        <translation>Added to the device list!</translation>
    </message>
    <message>
        <source>删除设备</source>
        <translation>Delete Device</translation>
    </message>
    <message>
        <source>你确定要删除此设备?</source>
        <translation>Are you sure you want to delete this device?</translation>
    </message>
    <message>
        <source>删除失败!</source>
        <translation>Deletion failed!</translation>
    </message>
    <message>
        <source>未插入内存卡</source>
        <translation>No memory card</translation>
    </message>
    <message>
        <source>设置成功!</source>
        <translation>Settings saved!</translation>
    </message>
    <message>
        <source>设置失败!</source>
        <translation>Settings failed!</translation>
    </message>
    <message>
        <source>设备正在格式化TF卡，请勿断电注意听设备提示!</source>
        <translation>The device is formatting its memory card. Keep it powered and listen for its prompt!</translation>
    </message>
    <message>
        <source>格式化失败!</source>
        <translation>Formatting failed!</translation>
    </message>
    <message>
        <source>修改密码成功!</source>
        <translation>Password changed!</translation>
    </message>
    <message>
        <source>修改密码失败!</source>
        <translation>Password change failed!</translation>
    </message>
</context>
<context>
    <name>CameraControls</name>
    <message>
        <source>切换清晰度</source>
        <translation>Switch quality</translation>
    </message>
</context>
<context>
    <name>CloudDiskPlayWidget</name>
    <message>
        <source>云盘回放播放</source>
        <translation>Cloud Disk play</translation>
    </message>
    <message>
        <source>人形检测报警 (ID:35890616)</source>
        <translation>Human detection alarm (ID:35890616)</translation>
    </message>
    <message>
        <source>加载中请稍后...</source>
        <translation>Loading please wait...</translation>
    </message>
    <message>
        <source>播放失败!</source>
        <translation>Playback failed!</translation>
    </message>
    <message>
        <source>已添加下载列表</source>
        <translation>Added to download list</translation>
    </message>
    <message>
        <source>截图完成!</source>
        <translation>Captured!</translation>
    </message>
    <message>
        <source>截图完成!已保存至文件</source>
        <translation>Already saved</translation>
    </message>
</context>
<context>
    <name>CloudPage</name>
    <message>
        <source>设备列表</source>
        <translation>Device list</translation>
    </message>
    <message>
        <source>暂无视频文件!</source>
        <translation>No video files!</translation>
    </message>
    <message>
        <source>加载中...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>云盘</source>
        <translation>Cloud disk</translation>
    </message>
    <message>
        <source>云存储</source>
        <translation>Cloud storage</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>网络连接失败、请刷新后重试</source>
        <translation>Network connection failed, refresh and try again</translation>
    </message>
    <message>
        <source>未搜索到云录像！</source>
        <translation>No cloud recordings found!</translation>
    </message>
    <message>
        <source>请在手机APP开通绑定云录像</source>
        <translation>Open and bind cloud recording in the phone app</translation>
    </message>
    <message>
        <source>报警录像</source>
        <translation>Alarm recording</translation>
    </message>
    <message>
        <source>普通录像</source>
        <translation>Ordinary recording</translation>
    </message>
</context>
<context>
    <name>PlaybackTabs</name>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>卡回放</source>
        <translation>TFCard playback</translation>
    </message>
    <message>
        <source>云录像</source>
        <translation>Cloud video</translation>
    </message>
    <message>
        <source>时间轴</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>事件集</source>
        <translation>Event set</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>截图完成!</source>
        <translation>Screenshot success!</translation>
    </message>
    <message>
        <source>截图完成!已保存至文件</source>
        <translation>Screenshot success! Saved to file</translation>
    </message>
    <message>
        <source>加载中请稍后...</source>
        <translation>Loading please wait...</translation>
    </message>
    <message>
        <source>未搜到此摄像机录像！</source>
        <translation>No video found!</translation>
    </message>
    <message>
        <source>请确认摄像机TF卡读取正常并已开启录像功能</source>
        <translation>Make sure the camera's TF card is readable and recording is on</translation>
    </message>
    <message>
        <source>已添加下载列表</source>
        <translation>Added to download list</translation>
    </message>
    <message>
        <source>搜索超时!</source>
        <translation>Search timeout!</translation>
    </message>
    <message>
        <source>回放超时!</source>
        <translation>Playback timeout!</translation>
    </message>
    <message>
        <source>加载中...</source>
        <translation>loading...</translation>
    </message>
    <message>
        <source>网络连接失败、请刷新后重试</source>
        <translation>Network connection failure, please refresh and retry</translation>
    </message>
    <message>
        <source>未搜索到云录像！</source>
        <translation>No cloud video found!</translation>
    </message>
    <message>
        <source>请在手机APP开通绑定云录像</source>
        <translation>Please open binding cloud video in the mobile APP</translation>
    </message>
    <message>
        <source>回放失败!</source>
        <translation>Playback failed!</translation>
    </message>
    <message>
        <source>回放区域无录像!</source>
        <translation>No video in playback area!</translation>
    </message>
</context>
<context>
    <name>RecordFailure</name>
    <message>
        <source>录像未能保存!</source>
        <translation>The recording could not be saved!</translation>
    </message>
</context>
<context>
    <name>DevListRefresh</name>
    <message>
        <source>设备列表刷新失败!</source>
        <translation>The device list could not be refreshed!</translation>
    </message>
</context>
</TS>
