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

    <message>
        <source>更改</source>
        <translation>변경</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>폴더 열기</translation>
    </message>
    <message>
        <source>录像存储路径</source>
        <translation>녹화 저장 폴더</translation>
    </message>
    <message>
        <source>图片存储路径</source>
        <translation>사진 저장 폴더</translation>
    </message>
    <message>
        <source>消息免打扰</source>
        <translation>방해 금지</translation>
    </message>
    <message>
        <source>提示音</source>
        <translation>알림음</translation>
    </message>
    <message>
        <source>录像设置</source>
        <translation>녹화 설정</translation>
    </message>
    <message>
        <source>软件语言</source>
        <translation>언어</translation>
    </message>
    <message>
        <source>最小化到系统托盘</source>
        <translation>트레이로 최소화</translation>
    </message>
    <message>
        <source>关闭客户端</source>
        <translation>클라이언트 종료</translation>
    </message>
    <message>
        <source>关闭主面板</source>
        <translation>메인 창 닫기</translation>
    </message>
    <message>
        <source>开启循环录制模式</source>
        <translation>루프 녹화 켜기</translation>
    </message>
    <message>
        <source>循环录制模式</source>
        <translation>루프 녹화</translation>
    </message>
    <message>
        <source>循环录制模式下，当您录像保存位置的磁盘容量不满1GB时,</source>
        <translation>루프 녹화 모드에서는 녹화 저장 위치의 디스크 여유 공간이 1GB 미만이 되면</translation>
    </message>
    <message>
        <source>新录制视频文件自动覆盖时间最早的视频文件，避免无法继续录像的问题。</source>
        <translation>새 녹화 파일이 가장 오래된 파일을 자동으로 덮어써 녹화가 중단되지 않습니다.</translation>
    </message>
    <message>
        <source>当前软件版本:</source>
        <translation>현재 버전:</translation>
    </message>
    <message>
        <source>检测更新</source>
        <translation>업데이트 확인</translation>
    </message>
    <message>
        <source>关于Vyrano</source>
        <translation>Vyrano 정보</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>폴더 열기</translation>
    </message>
    <message>
        <source>检测到最新版本!</source>
        <translation>새 버전이 있습니다!</translation>
    </message>
    <message>
        <source>当前版本已经是最新版本了!</source>
        <translation>최신 버전을 사용 중입니다!</translation>
    </message>
    <message>
        <source>立即更新</source>
        <translation>지금 업데이트</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>알겠습니다</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>사진</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>동영상</translation>
    </message>
    <message>
        <source>文件列表</source>
        <translation>파일 목록</translation>
    </message>
    <message>
        <source>暂无图片文件!</source>
        <translation>사진이 없습니다!</translation>
    </message>
    <message>
        <source>暂无视频文件!</source>
        <translation>동영상이 없습니다!</translation>
    </message>
    <message>
        <source>图片列表</source>
        <translation>사진 목록</translation>
    </message>
    <message>
        <source>视频列表</source>
        <translation>동영상 목록</translation>
    </message>
    <message>
        <source>/未命名</source>
        <translation>/제목 없음</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>다른 이름으로 저장</translation>
    </message>
    <message>
        <source>JPG文件(*.jpg)</source>
        <translation>JPG 파일 (*.jpg)</translation>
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
    <message>
        <source>首页</source>
        <translation>홈</translation>
    </message>
    <message>
        <source>消息中心</source>
        <translation>메시지 센터</translation>
    </message>
    <message>
        <source>我的文件</source>
        <translation>내 파일</translation>
    </message>
    <message>
        <source>云服务</source>
        <translation>클라우드 서비스</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>로그인</translation>
    </message>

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
    <message>
        <source>%1s重新获取</source>
        <translation>%1초 후 재전송</translation>
    </message>
    <message>
        <source>8-40位数字、字符、符号的组合</source>
        <translation>8~40자의 숫자, 문자, 기호 조합</translation>
    </message>
    <message>
        <source>中国大陆</source>
        <translation>중국 본토</translation>
    </message>
    <message>
        <source>亚洲</source>
        <translation>아시아</translation>
    </message>
    <message>
        <source>非洲</source>
        <translation>아프리카</translation>
    </message>
    <message>
        <source>欧洲</source>
        <translation>유럽</translation>
    </message>
    <message>
        <source>北美洲</source>
        <translation>북아메리카</translation>
    </message>
    <message>
        <source>大洋洲</source>
        <translation>오세아니아</translation>
    </message>
    <message>
        <source>南美洲</source>
        <translation>남아메리카</translation>
    </message>
    <message>
        <source>刷新二维码</source>
        <translation>QR 코드 새로 고침</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>완료</translation>
    </message>
    <message>
        <source>手机注册</source>
        <translation>휴대폰으로 가입</translation>
    </message>
    <message>
        <source>邮箱注册</source>
        <translation>이메일로 가입</translation>
    </message>
    <message>
        <source>打开vyrano App扫描二维码登录</source>
        <translation>vyrano 앱으로 QR 코드를 스캔하여 로그인</translation>
    </message>
    <message>
        <source>扫码登录</source>
        <translation>QR 코드 로그인</translation>
    </message>
    <message>
        <source>注册</source>
        <translation>회원가입</translation>
    </message>
    <message>
        <source>注册失败，请检查网络!</source>
        <translation>가입에 실패했습니다. 네트워크를 확인하세요!</translation>
    </message>
    <message>
        <source>注册成功!</source>
        <translation>가입되었습니다!</translation>
    </message>
    <message>
        <source>注册成功!请登录~</source>
        <translation>가입되었습니다! 로그인하세요~</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>인증 코드 받기</translation>
    </message>
    <message>
        <source>获取验证码失败，请检查网络!</source>
        <translation>인증 코드를 받지 못했습니다. 네트워크를 확인하세요!</translation>
    </message>
    <message>
        <source>请输入邮箱地址</source>
        <translation>이메일 주소를 입력하세요</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>인증 코드를 입력하세요</translation>
    </message>
    <message>
        <source>输入8-40位数字、字符、符号的组合</source>
        <translation>8~40자의 숫자, 문자, 기호 조합을 입력하세요</translation>
    </message>
    <message>
        <source>返回登录</source>
        <translation>로그인으로 돌아가기</translation>
    </message>
    <message>
        <source>重置密码</source>
        <translation>비밀번호 재설정</translation>
    </message>
    <message>
        <source>重置密码失败，请检查网络!</source>
        <translation>비밀번호 재설정에 실패했습니다. 네트워크를 확인하세요!</translation>
    </message>
    <message>
        <source>重置成功!</source>
        <translation>재설정되었습니다!</translation>
    </message>
    <message>
        <source>验证码发送成功，请注意接收!</source>
        <translation>인증 코드를 보냈습니다. 확인하세요!</translation>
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
    <name>DevListWidget</name>
    <message>
        <source>添加分组</source>
        <translation>그룹 추가</translation>
    </message>
</context>
<context>
    <name>ChangeLanguageView</name>
    <message>
        <source>语言变更</source>
        <translation>언어 변경</translation>
    </message>
    <message>
        <source>此项变更需要重新启动客户端才能生效，</source>
        <translation>이 변경 사항은 클라이언트를 다시 시작해야 적용됩니다.</translation>
    </message>
    <message>
        <source>是否重新启动?</source>
        <translation>지금 다시 시작하시겠습니까?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>CheckUpdateView</name>
    <message>
        <source>检测版本更新</source>
        <translation>업데이트 확인</translation>
    </message>
</context>
<context>
    <name>CloseLoopRecordHintView</name>
    <message>
        <source>关闭循环录制模式</source>
        <translation>루프 녹화 끄기</translation>
    </message>
    <message>
        <source>关闭该选项，当磁盘已满将会停止录制</source>
        <translation>이 옵션을 끄면 디스크가 가득 찼을 때 녹화가 중지됩니다.</translation>
    </message>
    <message>
        <source>你确定要关闭?</source>
        <translation>정말 끄시겠습니까?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>CpuHintView</name>
    <message>
        <source>温馨提示</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>检测到软件当前性能不足，可能会导致预览延迟、卡</source>
        <translation>현재 소프트웨어 성능이 부족하여 미리보기 지연, 끊김,</translation>
    </message>
    <message>
        <source>顿、跳帧等现象。</source>
        <translation>프레임 누락 등이 발생할 수 있습니다.</translation>
    </message>
    <message>
        <source>建议:</source>
        <translation>권장 사항:</translation>
    </message>
    <message>
        <source>1.预览时清晰度使用标清设定。</source>
        <translation>1. 미리보기 화질을 SD로 설정하세요.</translation>
    </message>
    <message>
        <source>2.减少同时预览或录像的设备数量。</source>
        <translation>2. 동시에 미리보기 또는 녹화하는 장치 수를</translation>
    </message>
    <message>
        <source> </source>
        <translation>    줄이세요.</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>알겠습니다</translation>
    </message>
</context>
<context>
    <name>DelDownloadFile</name>
    <message>
        <source>删除下载文件</source>
        <translation>다운로드 삭제</translation>
    </message>
    <message>
        <source>您确定将下载任务从列表中删除?</source>
        <translation>목록에서 다운로드 작업을 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>同时删除文件</source>
        <translation>파일도 함께 삭제</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>DelPicHintView</name>
    <message>
        <source>删除文件</source>
        <translation>파일 삭제</translation>
    </message>
    <message>
        <source>你确定要删除此文件?</source>
        <translation>이 파일을 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>DevMenu</name>
    <message>
        <source>开始播放</source>
        <translation>재생</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>장치 설정</translation>
    </message>
    <message>
        <source>云服务</source>
        <translation>클라우드 서비스</translation>
    </message>
    <message>
        <source>删除设备</source>
        <translation>장치 삭제</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>재생 중지</translation>
    </message>
</context>
<context>
    <name>FileMenu</name>
    <message>
        <source>打开文件</source>
        <translation>파일 열기</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>폴더 열기</translation>
    </message>
    <message>
        <source>删除文件</source>
        <translation>파일 삭제</translation>
    </message>
</context>
<context>
    <name>FormatView</name>
    <message>
        <source>是否格式化存储卡?</source>
        <translation>메모리 카드를 포맷하시겠습니까?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>GroupMenu</name>
    <message>
        <source>添加分组</source>
        <translation>그룹 추가</translation>
    </message>
    <message>
        <source>设置分组</source>
        <translation>그룹 설정</translation>
    </message>
    <message>
        <source>删除分组</source>
        <translation>그룹 삭제</translation>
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
        <translation>전체</translation>
    </message>
</context>
<context>
    <name>OpenLoopRecordHintView</name>
    <message>
        <source>开启循环录制模式</source>
        <translation>루프 녹화 켜기</translation>
    </message>
    <message>
        <source>勾选该选项，会自动循坏覆盖旧的录制视频!</source>
        <translation>이 옵션을 켜면 오래된 녹화 영상을 자동으로 순환 덮어씁니다!</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>알겠습니다</translation>
    </message>
</context>
<context>
    <name>ReLoginView</name>
    <message>
        <source>重新登录</source>
        <translation>다시 로그인</translation>
    </message>
    <message>
        <source>身份信息已过期!</source>
        <translation>인증 정보가 만료되었습니다!</translation>
    </message>
    <message>
        <source>你是否要重新登录?</source>
        <translation>다시 로그인하시겠습니까?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>去登录</source>
        <translation>로그인</translation>
    </message>
</context>
<context>
    <name>SystemMenu</name>
    <message>
        <source>打开Vyrano</source>
        <translation>Vyrano 열기</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>종료</translation>
    </message>
</context>
<context>
    <name>deviceNumHint</name>
    <message>
        <source>管理设备（</source>
        <translation>관리 장치 (</translation>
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
        <translation>인증 코드가 올바르지 않습니다</translation>
    </message>
    <message>
        <source>验证码过期</source>
        <translation>인증 코드가 만료되었습니다</translation>
    </message>
    <message>
        <source>用户名格式错误</source>
        <translation>사용자 이름 형식이 올바르지 않습니다</translation>
    </message>
    <message>
        <source>邮箱手机号格式错误</source>
        <translation>이메일 또는 휴대폰 번호 형식이 올바르지 않습니다</translation>
    </message>
    <message>
        <source>邮箱手机号已经注册</source>
        <translation>이미 등록된 이메일 또는 휴대폰 번호입니다</translation>
    </message>
    <message>
        <source>密码长度不是6-14位</source>
        <translation>비밀번호는 6~14자여야 합니다</translation>
    </message>
    <message>
        <source>账户不存在</source>
        <translation>계정이 존재하지 않습니다</translation>
    </message>
    <message>
        <source>用户名或者密码错误</source>
        <translation>사용자 이름 또는 비밀번호가 올바르지 않습니다</translation>
    </message>
    <message>
        <source>原密码不正确</source>
        <translation>기존 비밀번호가 올바르지 않습니다</translation>
    </message>
    <message>
        <source>此用户未激活</source>
        <translation>활성화되지 않은 사용자입니다</translation>
    </message>
    <message>
        <source>此用户已激活</source>
        <translation>이미 활성화된 사용자입니다</translation>
    </message>
    <message>
        <source>User did not set a mail.</source>
        <translation>사용자가 이메일을 설정하지 않았습니다.</translation>
    </message>
    <message>
        <source>Info is not exist.</source>
        <translation>정보가 존재하지 않습니다.</translation>
    </message>
    <message>
        <source>Area has been set up.</source>
        <translation>지역이 이미 설정되었습니다.</translation>
    </message>
    <message>
        <source>Area has not been set up.</source>
        <translation>지역이 설정되지 않았습니다.</translation>
    </message>
    <message>
        <source>No such device.</source>
        <translation>해당 장치가 없습니다.</translation>
    </message>
    <message>
        <source>Decive is too much.</source>
        <translation>장치가 너무 많습니다.</translation>
    </message>
    <message>
        <source>Users have not open the cloud service.</source>
        <translation>사용자가 클라우드 서비스를 개통하지 않았습니다.</translation>
    </message>
    <message>
        <source>No corresponding information was found.</source>
        <translation>해당 정보를 찾을 수 없습니다.</translation>
    </message>
    <message>
        <source>The device has been bound to the cloud service.</source>
        <translation>장치가 이미 클라우드 서비스에 연결되어 있습니다.</translation>
    </message>
    <message>
        <source>the cloud service has been bound to the device.</source>
        <translation>클라우드 서비스가 이미 장치에 연결되어 있습니다.</translation>
    </message>
    <message>
        <source>Token is incorrect.</source>
        <translation>토큰이 올바르지 않습니다.</translation>
    </message>
    <message>
        <source>Token is overdue.</source>
        <translation>토큰이 만료되었습니다.</translation>
    </message>
    <message>
        <source>The old service has not been bound to device, or the new servier has been bound to device.</source>
        <translation>기존 서비스가 장치에 연결되지 않았거나 새 서비스가 이미 장치에 연결되어 있습니다.</translation>
    </message>
    <message>
        <source>User have no telephone service.</source>
        <translation>사용자에게 전화 서비스가 없습니다.</translation>
    </message>
    <message>
        <source>Service is overdue.</source>
        <translation>서비스가 만료되었습니다.</translation>
    </message>
    <message>
        <source>The service is not include telephone service.</source>
        <translation>서비스에 전화 서비스가 포함되어 있지 않습니다.</translation>
    </message>
    <message>
        <source>The service has been closed or not in duration.</source>
        <translation>서비스가 종료되었거나 이용 기간이 아닙니다.</translation>
    </message>
    <message>
        <source>the service is over today.</source>
        <translation>오늘 서비스 이용이 끝났습니다.</translation>
    </message>
    <message>
        <source>Frequent operation.</source>
        <translation>요청이 너무 잦습니다.</translation>
    </message>
    <message>
        <source>Dualing failure.</source>
        <translation>전화 연결에 실패했습니다.</translation>
    </message>
    <message>
        <source>List is empty.</source>
        <translation>목록이 비어 있습니다.</translation>
    </message>
    <message>
        <source>The cloud service of device is exist.</source>
        <translation>장치의 클라우드 서비스가 이미 있습니다.</translation>
    </message>
    <message>
        <source>The cloud service of device is not exist.</source>
        <translation>장치의 클라우드 서비스가 없습니다.</translation>
    </message>
    <message>
        <source>The list of goods is empty.</source>
        <translation>상품 목록이 비어 있습니다.</translation>
    </message>
    <message>
        <source>Lack of storage.</source>
        <translation>저장 공간이 부족합니다.</translation>
    </message>
    <message>
        <source>The payment method is not supported.</source>
        <translation>지원되지 않는 결제 방법입니다.</translation>
    </message>
    <message>
        <source>The renewal service does not conform to the origin.</source>
        <translation>갱신 서비스가 기존 서비스와 일치하지 않습니다.</translation>
    </message>
    <message>
        <source>No matching check code was found.</source>
        <translation>일치하는 확인 코드를 찾을 수 없습니다.</translation>
    </message>
    <message>
        <source>The redeem code has been used or expired.</source>
        <translation>교환 코드가 이미 사용되었거나 만료되었습니다.</translation>
    </message>
    <message>
        <source>No receiver was found.</source>
        <translation>수신자를 찾을 수 없습니다.</translation>
    </message>
    <message>
        <source>The receiver have been received.</source>
        <translation>수신자가 이미 수락했습니다.</translation>
    </message>
    <message>
        <source>His devices not be shared.</source>
        <translation>이 사용자의 장치는 공유되지 않았습니다.</translation>
    </message>
    <message>
        <source>No device is shared.</source>
        <translation>공유된 장치가 없습니다.</translation>
    </message>
    <message>
        <source>No matching infomation was found.</source>
        <translation>일치하는 정보를 찾을 수 없습니다.</translation>
    </message>
    <message>
        <source>Other error.</source>
        <translation>기타 오류.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>알 수 없는 오류</translation>
    </message>
    <message>
        <source>新、旧密码不能为空</source>
        <translation>새 비밀번호와 기존 비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>旧密码不能为空</source>
        <translation>기존 비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>新密码不能为空</source>
        <translation>새 비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>未知错误，请稍后重试</source>
        <translation>알 수 없는 오류입니다. 잠시 후 다시 시도하세요</translation>
    </message>
    <message>
        <source>新旧密码不能相同</source>
        <translation>새 비밀번호는 기존 비밀번호와 달라야 합니다</translation>
    </message>
    <message>
        <source>密码由8~40位字母、数字或符号组成</source>
        <translation>비밀번호는 8~40자의 문자, 숫자 또는 기호로 구성됩니다</translation>
    </message>
    <message>
        <source>修改成功</source>
        <translation>변경되었습니다</translation>
    </message>
    <message>
        <source>修改失败,请检查网络</source>
        <translation>변경에 실패했습니다. 네트워크를 확인하세요</translation>
    </message>
</context>
<context>
    <name>RegisterSystem</name>
    <message>
        <source>邮箱号不能为空</source>
        <translation>이메일을 입력하세요</translation>
    </message>
    <message>
        <source>邮箱号格式错误</source>
        <translation>이메일 형식이 올바르지 않습니다</translation>
    </message>
    <message>
        <source>邮箱号已经注册</source>
        <translation>이미 등록된 이메일입니다</translation>
    </message>
    <message>
        <source>手机号不能为空</source>
        <translation>휴대폰 번호를 입력하세요</translation>
    </message>
    <message>
        <source>手机号格式错误</source>
        <translation>휴대폰 번호 형식이 올바르지 않습니다</translation>
    </message>
    <message>
        <source>手机号已经注册</source>
        <translation>이미 등록된 휴대폰 번호입니다</translation>
    </message>
</context>
<context>
    <name>ResetSystem</name>
    <message>
        <source>邮箱号不能为空</source>
        <translation>이메일을 입력하세요</translation>
    </message>
    <message>
        <source>邮箱号格式错误</source>
        <translation>이메일 형식이 올바르지 않습니다</translation>
    </message>
    <message>
        <source>手机号不能为空</source>
        <translation>휴대폰 번호를 입력하세요</translation>
    </message>
    <message>
        <source>手机号格式错误</source>
        <translation>휴대폰 번호 형식이 올바르지 않습니다</translation>
    </message>
</context>
<context>
    <name>CalendarWidget</name>
    <message>
        <source>时</source>
        <translation>시</translation>
    </message>
    <message>
        <source>分</source>
        <translation>분</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>초</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>오늘</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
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
        <translation>다운로드 중</translation>
    </message>
    <message>
        <source>下载完成</source>
        <translation>다운로드 완료</translation>
    </message>
</context>
<context>
    <name>DownloadView</name>
    <message>
        <source>下载管理</source>
        <translation>다운로드 관리</translation>
    </message>
    <message>
        <source>暂无下载记录!</source>
        <translation>다운로드 기록이 없습니다!</translation>
    </message>
    <message>
        <source>一键清除</source>
        <translation>모두 지우기</translation>
    </message>
    <message>
        <source>等待中</source>
        <translation>대기 중</translation>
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
        <translation>장치 삭제</translation>
    </message>
    <message>
        <source>你确定要删除此设备?</source>
        <translation>이 장치를 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>DelGroupView</name>
    <message>
        <source>删除分组</source>
        <translation>그룹 삭제</translation>
    </message>
    <message>
        <source>你确定要删除此分组?</source>
        <translation>이 그룹을 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>AddGroupView</name>
    <message>
        <source>添加分组</source>
        <translation>그룹 추가</translation>
    </message>
    <message>
        <source>分组名称</source>
        <translation>그룹 이름</translation>
    </message>
    <message>
        <source>请输入分组名称</source>
        <translation>그룹 이름을 입력하세요</translation>
    </message>
    <message>
        <source>分组已存在!</source>
        <translation>이미 있는 그룹입니다!</translation>
    </message>
    <message>
        <source>分组名称不能为空！</source>
        <translation>그룹 이름을 입력하세요!</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>저장</translation>
    </message>
</context>
<context>
    <name>SetGroupView</name>
    <message>
        <source>设置分组</source>
        <translation>그룹 설정</translation>
    </message>
    <message>
        <source>分组名称</source>
        <translation>그룹 이름</translation>
    </message>
    <message>
        <source>请输入分组名称</source>
        <translation>그룹 이름을 입력하세요</translation>
    </message>
    <message>
        <source>分组已存在!</source>
        <translation>이미 있는 그룹입니다!</translation>
    </message>
    <message>
        <source>分组名称不能为空！</source>
        <translation>그룹 이름을 입력하세요!</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>제거</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>저장</translation>
    </message>
</context>
<context>
    <name>PreviewWidget</name>
    <message>
        <source>网络信号差,请稍等</source>
        <translation>네트워크 상태가 좋지 않습니다. 잠시 기다려 주세요</translation>
    </message>
    <message>
        <source>连接失败！</source>
        <translation>연결에 실패했습니다!</translation>
    </message>
    <message>
        <source>用户名或密码错误,</source>
        <translation>사용자 이름 또는 비밀번호가 올바르지 않습니다.</translation>
    </message>
    <message>
        <source>请设置设备密码！</source>
        <translation>장치 비밀번호를 설정하세요!</translation>
    </message>
    <message>
        <source>重新连接</source>
        <translation>다시 연결</translation>
    </message>
    <message>
        <source>点击修改</source>
        <translation>변경</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>비밀번호 설정</translation>
    </message>
    <message>
        <source>点击修改账户、密码</source>
        <translation>사용자 및 비밀번호 변경</translation>
    </message>
    <message>
        <source>点击设置密码</source>
        <translation>비밀번호 설정</translation>
    </message>
    <message>
        <source>连接中...</source>
        <translation>연결 중...</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>온라인</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>오프라인</translation>
    </message>
    <message>
        <source>对讲结束!</source>
        <translation>대화가 종료되었습니다!</translation>
    </message>
    <message>
        <source>录屏完成!</source>
        <translation>녹화 완료!</translation>
    </message>
    <message>
        <source>录屏完成!已保存至文件</source>
        <translation>녹화 완료! 파일에 저장되었습니다</translation>
    </message>
    <message>
        <source>截图完成!</source>
        <translation>캡처 완료!</translation>
    </message>
    <message>
        <source>截图完成!已保存至文件</source>
        <translation>캡처 완료! 파일에 저장되었습니다</translation>
    </message>
</context>
<context>
    <name>RecordHint</name>
    <message>
        <source>录屏中</source>
        <translation>녹화 중</translation>
    </message>
</context>
<context>
    <name>PlayingHereHint</name>
    <message>
        <source>我在这里播放啦!</source>
        <translation>여기에서 재생 중입니다!</translation>
    </message>
</context>
<context>
    <name>ChangeDevInfoView</name>
    <message>
        <source>用户或密码错误</source>
        <translation>사용자 또는 비밀번호가 올바르지 않습니다</translation>
    </message>
    <message>
        <source>(ID:%1)</source>
        <translation>(ID:%1)</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>사용자 이름을 입력하세요</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>SetPwdHintWidget</name>
    <message>
        <source>密码安全提示</source>
        <translation>비밀번호 보안 알림</translation>
    </message>
    <message>
        <source>当前未设置密码,设置密码,</source>
        <translation>비밀번호가 설정되어 있지 않습니다. 비밀번호를 설정하여</translation>
    </message>
    <message>
        <source>进一步提高设备的隐私安全!</source>
        <translation>장치의 개인정보 보호를 강화하세요!</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>비밀번호 설정</translation>
    </message>
</context>
<context>
    <name>SetPwdView</name>
    <message>
        <source>修改设备密码</source>
        <translation>장치 비밀번호 변경</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>사용자 이름</translation>
    </message>
    <message>
        <source>原密码</source>
        <translation>기존 비밀번호</translation>
    </message>
    <message>
        <source>设置新密码</source>
        <translation>새 비밀번호</translation>
    </message>
    <message>
        <source>确认新密码</source>
        <translation>새 비밀번호 확인</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>사용자 이름을 입력하세요</translation>
    </message>
    <message>
        <source>请输入原密码</source>
        <translation>기존 비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation>새 비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>请再次输入新密码</source>
        <translation>새 비밀번호를 다시 입력하세요</translation>
    </message>
    <message>
        <source>用户名不能为空</source>
        <translation>사용자 이름을 입력하세요</translation>
    </message>
    <message>
        <source>原密码错误</source>
        <translation>기존 비밀번호가 올바르지 않습니다</translation>
    </message>
    <message>
        <source>密码由8~40位字母、数字或符号组成!</source>
        <translation>비밀번호는 8~40자의 문자, 숫자 또는 기호여야 합니다!</translation>
    </message>
    <message>
        <source>确认修改</source>
        <translation>변경 확인</translation>
    </message>
    <message>
        <source>用户名不能为空!</source>
        <translation>사용자 이름을 입력하세요!</translation>
    </message>
    <message>
        <source>原密码不能为空!</source>
        <translation>기존 비밀번호를 입력하세요!</translation>
    </message>
    <message>
        <source>原密码错误!</source>
        <translation>기존 비밀번호가 올바르지 않습니다!</translation>
    </message>
    <message>
        <source>请输入确认密码!</source>
        <translation>비밀번호를 한 번 더 입력하세요!</translation>
    </message>
    <message>
        <source>两次输入的密码不一致!</source>
        <translation>두 비밀번호가 일치하지 않습니다!</translation>
    </message>
    <message>
        <source>新密码不能与原密码相同!</source>
        <translation>새 비밀번호는 기존 비밀번호와 달라야 합니다!</translation>
    </message>
    <message>
        <source>设置失败!</source>
        <translation>설정에 실패했습니다!</translation>
    </message>
</context>
<context>
    <name>AddCustomLayoutWidget</name>
    <message>
        <source>添加自定义窗口</source>
        <translation>사용자 정의 창 추가</translation>
    </message>
    <message>
        <source>编辑自定义窗口</source>
        <translation>사용자 정의 창 편집</translation>
    </message>
    <message>
        <source>自定义窗口已存在!</source>
        <translation>이미 있는 사용자 정의 창입니다!</translation>
    </message>
    <message>
        <source>窗口名称不能为空！</source>
        <translation>창 이름을 입력하세요!</translation>
    </message>
    <message>
        <source>请输入窗口名称</source>
        <translation>창 이름을 입력하세요</translation>
    </message>
    <message>
        <source>合并</source>
        <translation>병합</translation>
    </message>
    <message>
        <source>取消合并</source>
        <translation>병합 해제</translation>
    </message>
    <message>
        <source>窗口名称</source>
        <translation>창 이름</translation>
    </message>
    <message>
        <source>规格</source>
        <translation>크기</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>제거</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>저장</translation>
    </message>
</context>
<context>
    <name>CustomLayoutWidget</name>
    <message>
        <source>自定义窗口</source>
        <translation>사용자 정의 창</translation>
    </message>
    <message>
        <source>添加窗口</source>
        <translation>창 추가</translation>
    </message>
    <message>
        <source>编辑窗口</source>
        <translation>창 편집</translation>
    </message>
</context>
<context>
    <name>MessageItemWidget</name>
    <message>
        <source>人形检测报警</source>
        <translation>사람 감지 경보</translation>
    </message>
    <message>
        <source>移动侦测报警</source>
        <translation>움직임 감지 경보</translation>
    </message>
    <message>
        <source>人体感应报警</source>
        <translation>인체 감지 경보</translation>
    </message>
    <message>
        <source>哭声侦测报警</source>
        <translation>울음소리 감지 경보</translation>
    </message>
    <message>
        <source>密码修改报警</source>
        <translation>비밀번호 변경 경보</translation>
    </message>
    <message>
        <source>其它消息类型</source>
        <translation>기타 메시지 유형</translation>
    </message>
</context>
<context>
    <name>AlarmPicShowView</name>
    <message>
        <source>报警图片查看</source>
        <translation>경보 사진 보기</translation>
    </message>
    <message>
        <source>没有更多报警消息</source>
        <translation>더 이상 경보 메시지가 없습니다</translation>
    </message>
    <message>
        <source>获取失败</source>
        <translation>가져오기 실패</translation>
    </message>
    <message>
        <source>保存成功</source>
        <translation>저장되었습니다</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>저장 실패</translation>
    </message>
</context>
<context>
    <name>AddAlarmTimeView</name>
    <message>
        <source>添加时间段</source>
        <translation>시간대 추가</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>시작 시간</translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation>종료 시간</translation>
    </message>
    <message>
        <source>时</source>
        <translation>시</translation>
    </message>
    <message>
        <source>分</source>
        <translation>분</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>AccountView</name>
    <message>
        <source>修改密码</source>
        <translation>비밀번호 변경</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>로그아웃</translation>
    </message>
</context>
<context>
    <name>AccountSetPwdView</name>
    <message>
        <source>修改密码</source>
        <translation>비밀번호 변경</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>사용자 이름</translation>
    </message>
    <message>
        <source>原密码</source>
        <translation>기존 비밀번호</translation>
    </message>
    <message>
        <source>设置新密码</source>
        <translation>새 비밀번호</translation>
    </message>
    <message>
        <source>确认新密码</source>
        <translation>새 비밀번호 확인</translation>
    </message>
    <message>
        <source>请输入原密码</source>
        <translation>기존 비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation>새 비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>请再次输入新密码</source>
        <translation>새 비밀번호를 다시 입력하세요</translation>
    </message>
    <message>
        <source>原密码错误</source>
        <translation>기존 비밀번호가 올바르지 않습니다</translation>
    </message>
    <message>
        <source>密码由8~40位字母、数字或符号组成!</source>
        <translation>비밀번호는 8~40자의 문자, 숫자 또는 기호여야 합니다!</translation>
    </message>
    <message>
        <source>确认修改</source>
        <translation>변경 확인</translation>
    </message>
    <message>
        <source>修改完成!</source>
        <translation>비밀번호가 변경되었습니다!</translation>
    </message>
    <message>
        <source>原密码不能为空!</source>
        <translation>기존 비밀번호를 입력하세요!</translation>
    </message>
    <message>
        <source>请输入确认密码!</source>
        <translation>비밀번호를 한 번 더 입력하세요!</translation>
    </message>
    <message>
        <source>两次输入的密码不一致!</source>
        <translation>두 비밀번호가 일치하지 않습니다!</translation>
    </message>
    <message>
        <source>新密码不能与原密码相同!</source>
        <translation>새 비밀번호는 기존 비밀번호와 달라야 합니다!</translation>
    </message>
</context>
<context>
    <name>CameraControls</name>
    <message>
        <source>切换清晰度</source>
        <translation>화질 전환</translation>
    </message>
</context>
<context>
    <name>CloudDiskPlayWidget</name>
    <message>
        <source>云盘回放播放</source>
        <translation>클라우드 디스크 재생</translation>
    </message>
    <message>
        <source>人形检测报警 (ID:35890616)</source>
        <translation>사람 감지 알람 (ID:35890616)</translation>
    </message>
    <message>
        <source>加载中请稍后...</source>
        <translation>로딩 중입니다. 잠시만 기다려 주세요...</translation>
    </message>
    <message>
        <source>播放失败!</source>
        <translation>재생 실패!</translation>
    </message>
    <message>
        <source>已添加下载列表</source>
        <translation>다운로드 목록에 추가됨</translation>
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
    <name>CloudPage</name>
    <message>
        <source>设备列表</source>
        <translation>장치 목록</translation>
    </message>
    <message>
        <source>暂无视频文件!</source>
        <translation>비디오 파일이 없습니다!</translation>
    </message>
    <message>
        <source>加载中...</source>
        <translation>로딩 중...</translation>
    </message>
    <message>
        <source>云盘</source>
        <translation>클라우드 디스크</translation>
    </message>
    <message>
        <source>云存储</source>
        <translation>클라우드 저장소</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>뒤로</translation>
    </message>
    <message>
        <source>网络连接失败、请刷新后重试</source>
        <translation>네트워크 연결 실패, 새로 고친 후 다시 시도하세요</translation>
    </message>
    <message>
        <source>未搜索到云录像！</source>
        <translation>클라우드 녹화를 찾을 수 없습니다!</translation>
    </message>
    <message>
        <source>请在手机APP开通绑定云录像</source>
        <translation>휴대폰 앱에서 클라우드 녹화를 개통하고 연결하세요</translation>
    </message>
    <message>
        <source>报警录像</source>
        <translation>알람 녹화</translation>
    </message>
    <message>
        <source>普通录像</source>
        <translation>일반 녹화</translation>
    </message>
</context>
<context>
    <name>PlaybackTabs</name>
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
        <source>时间轴</source>
        <translation>타임라인</translation>
    </message>
    <message>
        <source>事件集</source>
        <translation>이벤트</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>날짜</translation>
    </message>
    <message>
        <source>截图完成!</source>
        <translation>스크린샷 완료!</translation>
    </message>
    <message>
        <source>截图完成!已保存至文件</source>
        <translation>스크린샷 완료! 파일에 저장됨</translation>
    </message>
    <message>
        <source>加载中请稍后...</source>
        <translation>로딩 중, 잠시 기다려 주세요...</translation>
    </message>
    <message>
        <source>未搜到此摄像机录像！</source>
        <translation>녹화 영상이 없습니다!</translation>
    </message>
    <message>
        <source>请确认摄像机TF卡读取正常并已开启录像功能</source>
        <translation>카메라 TF 카드가 정상이고 녹화가 켜져 있는지 확인하세요</translation>
    </message>
    <message>
        <source>已添加下载列表</source>
        <translation>다운로드 목록에 추가됨</translation>
    </message>
    <message>
        <source>搜索超时!</source>
        <translation>검색 시간 초과!</translation>
    </message>
    <message>
        <source>回放超时!</source>
        <translation>재생 시간 초과!</translation>
    </message>
    <message>
        <source>加载中...</source>
        <translation>로딩 중...</translation>
    </message>
    <message>
        <source>网络连接失败、请刷新后重试</source>
        <translation>네트워크 연결 실패, 새로 고침 후 다시 시도하세요</translation>
    </message>
    <message>
        <source>未搜索到云录像！</source>
        <translation>클라우드 영상이 없습니다!</translation>
    </message>
    <message>
        <source>请在手机APP开通绑定云录像</source>
        <translation>모바일 앱에서 클라우드 영상을 연결하세요</translation>
    </message>
    <message>
        <source>回放失败!</source>
        <translation>재생 실패!</translation>
    </message>
    <message>
        <source>回放区域无录像!</source>
        <translation>재생 구간에 영상이 없습니다!</translation>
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
    <name>AlarmPicFiles</name>
    <message>
        <source>/未命名</source>
        <translation>/이름 없음</translation>
    </message>
    <message>
        <source>未命名</source>
        <translation>이름 없음</translation>
    </message>
</context>
<context>
    <name>AlarmMessageView</name>
    <message>
        <source>时间段</source>
        <translation>시간대</translation>
    </message>
    <message>
        <source>至</source>
        <translation>~</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>검색</translation>
    </message>
    <message>
        <source>搜索中...</source>
        <translation>검색 중...</translation>
    </message>
    <message>
        <source>暂无报警消息!</source>
        <translation>알람 메시지가 없습니다!</translation>
    </message>
    <message>
        <source>报警消息 (ID:%1)</source>
        <translation>알람 메시지 (ID:%1)</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>다른 이름으로 저장</translation>
    </message>
    <message>
        <source>JPG文件(*.jpg)</source>
        <translation>JPG 파일(*.jpg)</translation>
    </message>
    <message>
        <source>移动侦测报警</source>
        <translation>움직임 감지 알람</translation>
    </message>
    <message>
        <source>人体感应报警</source>
        <translation>인체 감지 알람</translation>
    </message>
    <message>
        <source>密码修改报警</source>
        <translation>비밀번호 변경 알람</translation>
    </message>
    <message>
        <source>人形检测报警</source>
        <translation>사람 감지 알람</translation>
    </message>
    <message>
        <source>其他消息类型</source>
        <translation>기타 메시지 유형</translation>
    </message>
</context>
<context>
    <name>SearchMsgItem</name>
    <message>
        <source>人形检测报警</source>
        <translation>사람 감지 알람</translation>
    </message>
    <message>
        <source>移动侦测报警</source>
        <translation>움직임 감지 알람</translation>
    </message>
    <message>
        <source>人体感应报警</source>
        <translation>인체 감지 알람</translation>
    </message>
    <message>
        <source>密码修改报警</source>
        <translation>비밀번호 변경 알람</translation>
    </message>
    <message>
        <source>其它消息类型</source>
        <translation>기타 메시지 유형</translation>
    </message>
</context>
<context>
    <name>MessagePushWidget</name>
    <message>
        <source>移动侦测报警</source>
        <translation>움직임 감지 알람</translation>
    </message>
</context>
<context>
    <name>RecordFailure</name>
    <message>
        <source>录像未能保存!</source>
        <translation>녹화를 저장하지 못했습니다!</translation>
    </message>
</context>
<context>
    <name>DevListRefresh</name>
    <message>
        <source>设备列表刷新失败!</source>
        <translation>장치 목록을 새로 고치지 못했습니다!</translation>
    </message>
</context>
</TS>
