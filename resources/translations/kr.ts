<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR" sourcelanguage="zh_CN">
<context>
    <name>MainView</name>
    <message>
        <source>Vyrano运行中</source>
        <translation>Vyrano 실행 중</translation>
    </message>
    <message>
        <source>录像中，停止录像并保存?</source>
        <translation>녹화 중입니다. 녹화를 중지하고 저장하시겠습니까?</translation>
    </message>
    <message>
        <source>停止预览</source>
        <translation>미리보기 중지</translation>
    </message>
</context>
</TS>
