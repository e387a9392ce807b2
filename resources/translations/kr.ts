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
<context>
    <name>LoginView</name>
    <message>
        <source>Vyr登录</source>
        <translation>Vyr 로그인</translation>
    </message>
    <message>
        <source>登录中</source>
        <translation>로그인 중</translation>
    </message>
    <message>
        <source>登录失败,请检查网络!</source>
        <translation>로그인 실패, 네트워크를 확인하세요!</translation>
    </message>
    <message>
        <source>Vyrano使用协议</source>
        <translation>Vyrano 이용 약관</translation>
    </message>
    <message>
        <source>%1!</source>
        <translation>%1!</translation>
    </message>
    <message>
        <source>没有账号？</source>
        <translation>계정이 없으신가요?</translation>
    </message>
    <message>
        <source>去注册</source>
        <translation>가입하기</translation>
    </message>
    <message>
        <source>手机号登录</source>
        <translation>휴대폰 로그인</translation>
    </message>
    <message>
        <source>邮箱登录</source>
        <translation>이메일 로그인</translation>
    </message>
    <message>
        <source>请输入手机号</source>
        <translation>휴대폰 번호를 입력하세요</translation>
    </message>
    <message>
        <source>请输入邮箱</source>
        <translation>이메일을 입력하세요</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>自动登录</source>
        <translation>자동 로그인</translation>
    </message>
    <message>
        <source>忘记密码</source>
        <translation>비밀번호 찾기</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>로그인</translation>
    </message>
    <message>
        <source>阅读并通过</source>
        <translation>읽고 동의함 </translation>
    </message>
    <message>
        <source>请输入帐号或密码!</source>
        <translation>계정과 비밀번호를 입력하세요!</translation>
    </message>
    <message>
        <source>邮箱号格式错误!</source>
        <translation>이메일 형식이 올바르지 않습니다!</translation>
    </message>
</context>
<context>
    <name>RegionCompositeWidget</name>
    <message>
        <source>地区</source>
        <translation>지역</translation>
    </message>
    <message>
        <source>中国大陆</source>
        <translation>중국 본토</translation>
    </message>
</context>
<context>
    <name>Mp4DisplayWidget</name>
    <message>
        <source>mp4播放</source>
        <translation>MP4 재생</translation>
    </message>
    <message>
        <source>截图完成!</source>
        <translation>캡처 완료!</translation>
    </message>
    <message>
        <source>截图完成!已保存至文件</source>
        <translation>캡처 완료! 파일에 저장됨</translation>
    </message>
</context>
</TS>
