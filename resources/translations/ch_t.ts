<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh_CN">
<context>
    <name>MainView</name>
    <message>
        <source>Vyrano运行中</source>
        <translation>Vyrano運行中</translation>
    </message>
    <message>
        <source>录像中，停止录像并保存?</source>
        <translation>錄影中，停止錄影並保存?</translation>
    </message>
    <message>
        <source>停止预览</source>
        <translation>停止預覽</translation>
    </message>
</context>
</TS>
