<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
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
</TS>
