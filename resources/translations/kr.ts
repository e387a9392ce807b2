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
    <name>TFPlaybackVideoList</name>
    <message>
        <source>暂无录像!</source>
        <translation>녹화 영상이 없습니다!</translation>
    </message>
</context>
<context>
    <name>PreviewPage</name>
    <message>
        <source>预览</source>
        <translation>미리보기</translation>
    </message>
    <message>
        <source>卡回放</source>
        <translation>카드 재생</translation>
    </message>
    <message>
        <source>云录像</source>
        <translation>클라우드 영상</translation>
    </message>
    <message>
        <source>第%1页/共%2页</source>
        <translation>%1/%2 페이지</translation>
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
        <translation>일시 정지 / 더블 클릭 시 모두 정지</translation>
    </message>
    <message>
        <source>截图</source>
        <translation>스크린샷</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>녹화</translation>
    </message>
    <message>
        <source>语音对讲</source>
        <translation>음성 인터콤</translation>
    </message>
    <message>
        <source>显示模式</source>
        <translation>표시 모드</translation>
    </message>
    <message>
        <source>安装模式</source>
        <translation>설치 모드</translation>
    </message>
    <message>
        <source>画面反转</source>
        <translation>화면 반전</translation>
    </message>
    <message>
        <source>云台控制</source>
        <translation>PTZ 제어</translation>
    </message>
    <message>
        <source>灯光模式</source>
        <translation>조명 모드</translation>
    </message>
    <message>
        <source>色彩模式</source>
        <translation>색상 모드</translation>
    </message>
    <message>
        <source>开灯</source>
        <translation>켜기</translation>
    </message>
    <message>
        <source>关灯</source>
        <translation>끄기</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>자동</translation>
    </message>
    <message>
        <source>全彩</source>
        <translation>컬러</translation>
    </message>
    <message>
        <source>黑白</source>
        <translation>흑백</translation>
    </message>
    <message>
        <source>按下键盘Esc键退出全屏</source>
        <translation>Esc 키를 눌러 전체 화면 종료</translation>
    </message>
    <message>
        <source>未录制满10秒无法暂停录像!</source>
        <translation>10초 미만의 녹화는 중지할 수 없습니다!</translation>
    </message>
    <message>
        <source>格式化</source>
        <translation>포맷</translation>
    </message>
    <message>
        <source>修改设备密码</source>
        <translation>장치 비밀번호 변경</translation>
    </message>
    <message>
        <source>报警提示音</source>
        <translation>알람 소리</translation>
    </message>
    <message>
        <source>添加时间段</source>
        <translation>기간 추가</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>뒤로</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>저장</translation>
    </message>
    <message>
        <source>(空)</source>
        <translation>(비어 있음)</translation>
    </message>
    <message>
        <source>报警时间段:</source>
        <translation>알람 기간:</translation>
    </message>
    <message>
        <source>全天候报警 (24小时)</source>
        <translation>종일 알람 (24시간)</translation>
    </message>
    <message>
        <source>白天报警 (08:00-20:00)</source>
        <translation>주간 알람 (08:00-20:00)</translation>
    </message>
    <message>
        <source>晚上报警 (20:00-08:00)</source>
        <translation>야간 알람 (20:00-08:00)</translation>
    </message>
    <message>
        <source>自定义时间段</source>
        <translation>사용자 지정 기간</translation>
    </message>
    <message>
        <source>(最多添加三个时间段)</source>
        <translation>(최대 3개 기간)</translation>
    </message>
    <message>
        <source>设备信息</source>
        <translation>장치 정보</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>장치 이름</translation>
    </message>
    <message>
        <source>设备ID:</source>
        <translation>장치 ID:</translation>
    </message>
    <message>
        <source>用户名:</source>
        <translation>사용자 이름:</translation>
    </message>
    <message>
        <source>剩余容量/总容量:</source>
        <translation>남은 용량/전체 용량:</translation>
    </message>
    <message>
        <source>当前软件版本:</source>
        <translation>소프트웨어 버전:</translation>
    </message>
    <message>
        <source>当前硬件版本:</source>
        <translation>하드웨어 버전:</translation>
    </message>
    <message>
        <source>录像设置</source>
        <translation>녹화 설정</translation>
    </message>
    <message>
        <source>自动录像 (24小时全天候录制)</source>
        <translation>상시 녹화 (24시간)</translation>
    </message>
    <message>
        <source>报警录制</source>
        <translation>알람 녹화</translation>
    </message>
    <message>
        <source>开启录像音频</source>
        <translation>녹화 오디오 켜기</translation>
    </message>
    <message>
        <source>报警设置</source>
        <translation>알람 설정</translation>
    </message>
    <message>
        <source>开启报警</source>
        <translation>알람 켜기</translation>
    </message>
</context>
<context>
    <name>LivePreview</name>
    <message>
        <source>路径不存在!</source>
        <translation>경로가 존재하지 않습니다!</translation>
    </message>
    <message>
        <source>保存录像磁盘低于100M</source>
        <translation>녹화 저장 디스크 공간이 100MB 미만입니다</translation>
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
<context>
    <name>MainView</name>
    <message>
        <source>更改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像存储路径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片存储路径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息免打扰</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>软件语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最小化到系统托盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭客户端</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭主面板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启循环录制模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环录制模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环录制模式下，当您录像保存位置的磁盘容量不满1GB时,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新录制视频文件自动覆盖时间最早的视频文件，避免无法继续录像的问题。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前软件版本:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于Vyrano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测到最新版本!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前版本已经是最新版本了!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>立即更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>视频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无图片文件!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无视频文件!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>视频列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/未命名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPG文件(*.jpg)</source>
        <translation type="unfinished"></translation>
        <source>搜索设备</source>
        <translation>장치 검색</translation>
    </message>
    <message>
        <source>搜索到底啦!</source>
        <translation>검색이 끝났습니다!</translation>
    </message>
    <message>
        <source>暂无设备，请添加设备!</source>
        <translation>장치가 없습니다. 장치를 추가하세요!</translation>
    </message>
    <message>
        <source>添加设备</source>
        <translation>장치 추가</translation>
    </message>
    <message>
        <source>连接失败!</source>
        <translation>연결 실패!</translation>
    </message>
    <message>
        <source>(%1/%2)</source>
        <translation>(%1/%2)</translation>
    </message>
</context>
<context>
    <name>DevListWidget</name>
    <message>
        <source>添加分组</source>
        <translation>그룹 추가</translation>
    </message>
</context>
<context>
    <name>AddDevView</name>
    <message>
        <source>添加设备</source>
        <translation>장치 추가</translation>
    </message>
    <message>
        <source>局域网添加</source>
        <translation>LAN에서 추가</translation>
    </message>
    <message>
        <source>设备ID输入添加</source>
        <translation>장치 ID로 추가</translation>
    </message>
    <message>
        <source>正在搜索局域网设备，请稍后...</source>
        <translation>LAN에서 장치를 검색하는 중입니다. 잠시 기다려 주세요...</translation>
    </message>
    <message>
        <source>重新搜索</source>
        <translation>다시 검색</translation>
    </message>
    <message>
        <source>搜索设备列表</source>
        <translation>검색된 장치</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>모두 선택</translation>
    </message>
    <message>
        <source>局域网无设备!</source>
        <translation>LAN에 장치가 없습니다!</translation>
    </message>
    <message>
        <source>请输入设备ID</source>
        <translation>장치 ID를 입력하세요</translation>
    </message>
</context>
<context>
    <name>MainView</name>
    <message>
        <source>设备已存在!</source>
        <translation>장치가 이미 있습니다!</translation>
    </message>
    <message>
        <source>已添加至设备列表!</source>
        <translation>장치 목록에 추가되었습니다!</translation>
    </message>
    <message>
        <source>删除设备</source>
        <translation>장치 삭제</translation>
    </message>
    <message>
        <source>你确定要删除此设备?</source>
        <translation>이 장치를 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>删除失败!</source>
        <translation>삭제하지 못했습니다!</translation>
    </message>
    <message>
        <source>未插入内存卡</source>
        <translation>메모리 카드 없음</translation>
    </message>
    <message>
        <source>设置成功!</source>
        <translation>설정되었습니다!</translation>
    </message>
    <message>
        <source>设置失败!</source>
        <translation>설정하지 못했습니다!</translation>
    </message>
    <message>
        <source>设备正在格式化TF卡，请勿断电注意听设备提示!</source>
        <translation>장치가 메모리 카드를 포맷하는 중입니다. 전원을 끄지 말고 장치 안내를 들으세요!</translation>
    </message>
    <message>
        <source>格式化失败!</source>
        <translation>포맷하지 못했습니다!</translation>
    </message>
    <message>
        <source>修改密码成功!</source>
        <translation>비밀번호가 변경되었습니다!</translation>
    </message>
    <message>
        <source>修改密码失败!</source>
        <translation>비밀번호를 변경하지 못했습니다!</translation>
    </message>
</context>
<context>
    <name>CameraControls</name>
    <message>
        <source>切换清晰度</source>
        <translation>화질 전환</translation>
    </message>
</context>
</TS>
