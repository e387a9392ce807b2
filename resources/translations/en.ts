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
</TS>
